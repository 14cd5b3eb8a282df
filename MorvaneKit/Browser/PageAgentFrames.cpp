/*
 * Keeps, for each content manager, a table of the child-frame documents its pages show, and calls
 * the agent script in those frames through the handles stored there. "hello" and "gone" messages
 * from the agent world fill and empty the table, and `refresh` corrects it by asking each listed
 * frame what it shows now. Frames are named by dotted index paths: `offset` walks such a path down
 * from the main document to place a frame, and `sight` walks it up to learn how the surrounding
 * documents show it. `install` must have run on a manager before `of` finds its table, and a
 * frame's sight questions are answered only between `openSight` and `closeSight`.
 */
#include "MorvaneKit/Browser/PageAgentFrames.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>

#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Browser/PageAgentSources.h"
#include "MorvaneKit/Browser/PagePaintCheck.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/ResumeOnce.h"
#include "MorvaneKit/Browser/PageScriptRunner.h"

namespace morvane {

namespace {

// The host of the `origin` a frame's agent script reported ("null" for an opaque origin).
std::string originHost(const JSONValue& body) {
    // A missing origin, one that does not parse and one without a host all give an empty string.
    const std::string* origin = body["origin"].stringValue();
    auto url = origin ? URL::parse(*origin) : std::nullopt;
    auto host = url ? url->host() : std::nullopt;
    return host.value_or("");
}

// The hosts a frame's agent script reported for the site rules: its origin, its address and the
// origins around it.
std::vector<std::string> ruleHosts(const JSONValue& body) {
    std::vector<std::string> hosts;
    auto add = [&](const JSONValue* address) {
        // A null pointer stands for a field the message lacks. Such a field, a non-string or an
        // address without a host adds nothing, so the list may end up empty.
        const std::string* text = address ? address->stringValue() : nullptr;
        auto url = text ? URL::parse(*text) : std::nullopt;
        auto host = url ? url->host() : std::nullopt;
        // A host is added once, in the order origin, address, ancestors; for a frame on the same
        // host as its parent the list has one entry.
        if (host && !host->empty() && std::find(hosts.begin(), hosts.end(), *host) == hosts.end()) hosts.push_back(*host);
    };
    add(body["origin"].get());
    add(body["url"].get());
    if (const JSONValue::Array* around = body["ancestors"] ? body["ancestors"]->arrayValue() : nullptr)
        for (const auto& origin : *around) add(&origin);
    return hosts;
}

// Registries by content manager; an entry goes when its manager is finalized.
std::unordered_map<WebKitUserContentManager*, std::unique_ptr<PageAgentFrames>>& registries() {
    // The keys are plain pointers that hold no reference to the manager. The tables sit behind
    // unique_ptr, so a pointer handed out by `of` stays good when the map rehashes.
    static std::unordered_map<WebKitUserContentManager*, std::unique_ptr<PageAgentFrames>> table;
    return table;
}

// The pointer serves only as a key, because a weak notify runs while the object is being torn
// down. Without the erase, a later manager allocated at the same address would look as if it were
// already installed.
void managerGone(gpointer, GObject* manager) {
    registries().erase(reinterpret_cast<WebKitUserContentManager*>(manager));
}

void frameMessage(WebKitUserContentManager* manager, JSCValue* value, gpointer) {
    PageAgentFrames* frames = PageAgentFrames::of(manager);
    if (!frames || !value) return;
    // The JSON text is allocated for the caller, hence the g_free once it has been parsed.
    char* json = jsc_value_to_json(value, 0);
    if (!json) return;
    auto body = JSONValue::parse(json);
    g_free(json);
    if (body) frames->didReceive(*body);
}

// Acts under way in child frames that may ask how the documents around them show them.
struct SightSession {
    // A strong reference: the view stays alive for as long as the session is in the table.
    GObjectRef<WebKitWebView> view;
    std::string doc;
};
// One table for all managers, keyed by the token that `openSight` hands out.
std::map<std::string, SightSession>& sightSessions() {
    static std::map<std::string, SightSession> table;
    return table;
}

// The script receives a string of JSON text, which it has to parse itself, or null when there is
// no answer or it could not be encoded.
void answerSight(WebKitScriptMessageReply* reply, JSCContext* context, const std::optional<JSONValue>& answer) {
    std::optional<std::string> text;
    if (answer)
        if (auto encoded = answer->encoded()) text = std::move(*encoded);
    JSCValue* value = text ? jsc_value_new_string(context, text->c_str()) : jsc_value_new_null(context);
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
}

// A child frame's agent script asks, during an act there, how the documents around it show it.
// Only the agent world can post here, and only with the token of an act under way in that frame.
gboolean sightMessage(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
    JSCContext* context = jsc_value_get_context(value);
    std::optional<JSONValue> body;
    if (char* json = jsc_value_to_json(value, 0)) {
        if (auto parsed = JSONValue::parse(json)) body = std::move(*parsed);
        g_free(json);
    }
    PageAgentFrames* frames = PageAgentFrames::of(manager);
    const std::string* token = body ? (*body)["token"].stringValue() : nullptr;
    const std::string* doc = body ? (*body)["doc"].stringValue() : nullptr;
    const std::string* path = body ? (*body)["path"].stringValue() : nullptr;
    auto session = token ? sightSessions().find(*token) : sightSessions().end();
    // The token alone is not enough: the message must also name the document the session was
    // opened for. Anything else is answered with null at once, so the script's promise does not
    // stay pending.
    if (!frames || !doc || !path || session == sightSessions().end() || session->second.doc != *doc) {
        answerSight(reply, context, std::nullopt);
        return TRUE;
    }
    JSONValue rects = (*body)["rects"].get() ? *(*body)["rects"].get() : JSONValue::array({});
    // The answer comes after this handler has returned, so the reply and its context each need a
    // reference of their own until the callback has used them.
    webkit_script_message_reply_ref(reply);
    g_object_ref(context);
    spawn(frames->sight(*path, std::move(rects), session->second.view.get()),
          [reply, context](std::optional<JSONValue> answer) {
              answerSight(reply, context, answer);
              webkit_script_message_reply_unref(reply);
              g_object_unref(context);
          });
    // TRUE tells WebKit that the reply is taken care of, here by the callback later on.
    return TRUE;
}

// `method` and `argJSON` arrive as script arguments, not as spliced text. A method that returns
// nothing yields the string "null", which `call` parses to a JSON null; a missing agent, a throw
// or a value that cannot be written as JSON yields a real null, which `call` reports as an empty
// optional.
const char* const frameCallScript = R"JS(try {
  if (!window.__morvane) return null;
  let text = null;
  try {
    let answer = await window.__morvane.call(method, JSON.parse(argJSON));
    if (answer === undefined) answer = null;
    text = JSON.stringify(answer);
  } catch (e) { text = null; }
  return typeof text === "string" ? text : null;
} catch (e) { return null; })JS";

// Turns "0.12.3" into 0, 12, 3. An empty path gives an empty list, which `offset` and `sight`
// treat as having no answer.
std::vector<std::int64_t> pathIndexes(const std::string& path) {
    std::vector<std::int64_t> out;
    std::size_t start = 0;
    // `<=` lets `start` equal the size, as for an empty path or after a trailing dot; substr then
    // gives an empty piece, which is skipped, and the missing dot ends the loop.
    while (start <= path.size()) {
        std::size_t dot = path.find('.', start);
        std::string piece = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // The length limit keeps stoll from throwing: 17 digits fit in 64 bits. The cast to
        // unsigned char is needed because isdigit is undefined for negative values.
        if (!piece.empty() && std::all_of(piece.begin(), piece.end(), [](unsigned char c) { return std::isdigit(c); }) &&
            piece.size() < 18)
            out.push_back(std::stoll(piece));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return out;
}

}  // namespace

void PageAgentFrames::install(WebKitUserContentManager* manager, const std::string& world) {
    // A second install on the same manager does nothing; otherwise each script and signal handler
    // would be added twice and the table replaced.
    if (!manager || registries().contains(manager)) return;
    auto frames = std::make_unique<PageAgentFrames>(world);

    // The mask guard and the paint check first: the agent script hands them the readers they use as it starts.
    for (const std::string* guard : {&PageAgentSources::pageMasks(), &PageAgentSources::pagePaintCheck()}) {
        WebKitUserScript* guardScript = webkit_user_script_new_for_world(
            guard->c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, world.c_str(),
            nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, guardScript);
        // The manager holds its own reference to an added script, so the one from the constructor
        // is released here.
        webkit_user_script_unref(guardScript);
    }

    std::string agent = PageAgentSources::pageAgent();
    WebKitUserScript* agentScript = webkit_user_script_new_for_world(
        agent.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, world.c_str(),
        nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, agentScript);
    webkit_user_script_unref(agentScript);

    std::string hook = PageAgentSources::uploadHook();
    // In the agent world too, but from document start, so that it listens before page scripts do.
    WebKitUserScript* hookScript = webkit_user_script_new_for_world(
        hook.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(),
        nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, hookScript);
    webkit_user_script_unref(hookScript);

    // Only the agent world may post frame messages: page scripts cannot forge them.
    webkit_user_content_manager_register_script_message_handler(manager, messageName, world.c_str());
    // The part after "::" is the signal's detail, which limits this handler to messages posted
    // under `messageName`.
    g_signal_connect(manager, (std::string("script-message-received::") + messageName).c_str(),
                     G_CALLBACK(frameMessage), nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, sightMessageName, world.c_str());
    g_signal_connect(manager, (std::string("script-message-with-reply-received::") + sightMessageName).c_str(),
                     G_CALLBACK(sightMessage), nullptr);
    PagePaintCheck::install(manager, world);

    PageScriptRunner::install(manager);
    // The default context is the one pages use unless they bring their own (which then calls
    // `PageScriptCall::prepareContext` itself).
    PageScriptCall::prepareContext(webkit_web_context_get_default());

    g_object_weak_ref(G_OBJECT(manager), managerGone, nullptr);
    // `of` returns null for this manager until this entry is made. The weak reference taken just
    // before removes the entry again.
    registries().emplace(manager, std::move(frames));
}

// The table stays owned by the registry: callers must not delete it or keep the pointer beyond the
// life of the manager.
PageAgentFrames* PageAgentFrames::of(WebKitUserContentManager* manager) {
    auto it = registries().find(manager);
    return it == registries().end() ? nullptr : it->second.get();
}

// Views that share a content manager share one table, which is why `subframes` filters by page.
PageAgentFrames* PageAgentFrames::of(WebKitWebView* view) {
    return view ? of(webkit_web_view_get_user_content_manager(view)) : nullptr;
}

void PageAgentFrames::didReceive(const JSONValue& body) {
    const std::string* type = body["type"].stringValue();
    const std::string* doc = body["doc"].stringValue();
    // A message without a type or document is dropped, and a type other than "hello" or "gone"
    // falls through without effect.
    if (!type || !doc) return;
    // The main frame is never registered; a message without a frame handle cannot be routed.
    if (body["main"].boolValue().value_or(false)) return;
    if (*type == "hello") {
        auto frameId = body["frameId"].numberValue();
        auto pageId = body["pageId"].numberValue();
        // Without both numbers there is no handle to call the frame by, so the frame is not
        // listed.
        if (!frameId || !pageId) return;
        const std::string* path = body["path"].stringValue();
        Frame frame{*doc, path ? *path : std::string(),
                    FrameHandle{static_cast<std::uint64_t>(*pageId), static_cast<std::uint64_t>(*frameId)},
                    originHost(body), ruleHosts(body)};
        // A repeated "hello" from the same document replaces its entry, so a changed path or
        // address takes effect.
        frames_.insert_or_assign(*doc, std::move(frame));
    } else if (*type == "gone") {
        // Removal goes by document, not by frame handle: a "gone" that arrives after the next
        // document in that frame has said hello leaves the new entry alone.
        frames_.erase(*doc);
    }
}

// Returns a copy, which stays usable when messages change the table while a caller is waiting.
std::optional<PageAgentFrames::Frame> PageAgentFrames::frame(const std::string& doc) const {
    auto it = frames_.find(doc);
    if (it == frames_.end()) return std::nullopt;
    return it->second;
}

// Orders paths with runs of digits compared as numbers, so "0.2" comes before "0.10", where plain
// string order would put it after.
bool PageAgentFrames::pathLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        bool da = std::isdigit(static_cast<unsigned char>(a[i])), db = std::isdigit(static_cast<unsigned char>(b[j]));
        if (da && db) {
            // Both runs are measured to their ends before comparing, so "1.2" against "12"
            // compares 1 with 12, not a dot with a digit.
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ei++;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ej++;
            std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            // Strips leading zeros but keeps at least one digit: "007" becomes "7", and for "000"
            // the search finds nothing, so the minimum erases two characters and leaves "0".
            na.erase(0, std::min(na.find_first_not_of('0'), na.size() - 1));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size() - 1));
            // Without leading zeros, the longer number is the larger one and equal lengths compare
            // correctly as text. Nothing is converted, so a run of any length cannot overflow.
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            i++;
            j++;
        }
    }
    // At least one path is used up here. The one with less left sorts first, putting parent "0"
    // before child "0.1"; equal paths give false both ways, as the sort requires of its
    // comparison.
    return (a.size() - i) < (b.size() - j);
}

std::vector<PageAgentFrames::Frame> PageAgentFrames::subframes(WebKitWebView* view) const {
    std::vector<Frame> out;
    if (!view) return out;
    // The table can hold frames of several pages under one manager; only those of this view's
    // current page are wanted.
    std::uint64_t page = webkit_web_view_get_page_id(view);
    for (const auto& [doc, frame] : frames_)
        if (frame.info.pageId == page) out.push_back(frame);
    // Equal paths, as when a new document has said hello before the old one's "gone", keep the
    // order they had in the table.
    std::stable_sort(out.begin(), out.end(), [](const Frame& a, const Frame& b) { return pathLess(a.path, b.path); });
    return out;
}

// Compares the path as exact text and returns the first match as a copy. Each lookup builds and
// sorts the whole frame list anew.
std::optional<PageAgentFrames::Frame> PageAgentFrames::frameAtPath(const std::string& path, WebKitWebView* view) const {
    for (auto& frame : subframes(view))
        if (frame.path == path) return frame;
    return std::nullopt;
}

// Has three kinds of result: an error when the arguments cannot be encoded, the deadline passes or
// the script call fails; an empty optional when the agent gave nothing usable; otherwise the
// parsed answer.
Task<std::expected<std::optional<JSONValue>, PageAgentFrames::CallError>> PageAgentFrames::call(
    WebKitWebView* view, std::optional<FrameHandle> frame, std::string world, std::string method, JSONValue arguments,
    std::chrono::milliseconds timeout) {
    auto argJSON = arguments.encoded();
    if (!argJSON) co_return std::unexpected(CallError{CallError::Kind::json, argJSON.error().message()});
    PageScriptCall::Arguments args{{"method", method}, {"argJSON", *argJSON}};
    if (!frame) frame = PageScriptCall::mainFrame(view);  // no gesture here either
    auto evaluated = co_await withDeadline(
        timeout, method, PageScriptCall::evaluate(view, frame, std::move(world), frameCallScript, std::move(args)));
    // The outer layer of the result belongs to the deadline and the inner one to the script call.
    // They get different kinds because `refresh` keeps a frame that was merely late and drops one
    // whose call failed.
    if (!evaluated) co_return std::unexpected(CallError{CallError::Kind::deadline, evaluated.error().description()});
    if (!*evaluated) {
        const auto& e = evaluated->error();
        co_return std::unexpected(CallError{CallError::Kind::script, e.message, e.domain, e.code});
    }
    const auto& text = **evaluated;
    if (!text) co_return std::optional<JSONValue>();
    auto parsed = JSONValue::parse(*text);
    // Text that does not parse is treated like no answer, not as an error.
    if (!parsed) co_return std::optional<JSONValue>();
    co_return std::optional<JSONValue>(std::move(*parsed));
}

namespace {
// A frame's account of the document it shows; `late` when it gave none in time.
struct Whoami {
    std::optional<JSONValue> answer;
    bool late = false;
};

// The parameters are taken by value because the coroutine is spawned and must own what it uses
// while it waits.
Task<Whoami> whoami(GObjectRef<WebKitWebView> view, FrameHandle frame, std::string world) {
    auto answer = co_await PageAgentFrames::call(view.get(), frame, std::move(world), "whoami", JSONValue::object({}),
                                                 std::chrono::seconds(2));
    // Only a passed deadline sets `late`; any other failure leaves it false, and `refresh` then
    // removes the frame.
    if (!answer) co_return Whoami{std::nullopt, answer.error().kind == PageAgentFrames::CallError::Kind::deadline};
    if (!*answer) co_return Whoami{};
    co_return Whoami{std::move(**answer)};
}
}  // namespace

Task<void> PageAgentFrames::refresh(WebKitWebView* view) {
    auto frames = subframes(view);
    // Also needed for the wait below: it is resumed by the last answer, and with no frames there
    // would be none.
    if (frames.empty()) co_return;
    // All frames are asked at once; answers are applied afterwards in frame-tree order.
    auto held = GObjectRef<WebKitWebView>::retain(view);
    struct Slots {
        std::vector<Whoami> answers;
        std::size_t remaining = 0;
        std::optional<ResumeOnce<void>> allIn;
    };
    // Shared by the callbacks, each of which holds the block until it has run, even past the
    // resume.
    auto slots = std::make_shared<Slots>();
    slots->answers.resize(frames.size());
    // The full count is set before the first question goes out, so an answer that comes at once
    // cannot bring it to zero early.
    slots->remaining = frames.size();
    co_await withResumeOnce<void>([&](ResumeOnce<void> once) {
        // Stored before the loop for the same reason: the callback that counts down to zero has to
        // find it.
        slots->allIn = once;
        for (std::size_t i = 0; i < frames.size(); i++) {
            spawn(whoami(held, frames[i].info, world_), [slots, i](Whoami answer) {
                slots->answers[i] = std::move(answer);
                if (--slots->remaining == 0 && slots->allIn) {
                    slots->allIn->resume();
                    slots->allIn.reset();
                }
            });
        }
    });
    // Only the frames listed at the start are touched; one that said hello during the wait keeps
    // its entry as it is.
    for (std::size_t i = 0; i < frames.size(); i++) {
        const auto& frame = frames[i];
        // A frame too busy to answer in time (a loaded machine, a page script hogging its
        // process) is still the one that said hello: its "gone" has not come.
        if (slots->answers[i].late) continue;
        const auto& answer = slots->answers[i].answer;
        const std::string* doc = answer ? (*answer)["doc"].stringValue() : nullptr;
        if (doc) {
            // The handle now shows another document: if a frame listed as A answers B, the entry
            // for A goes and B is stored with the same handle.
            if (*doc != frame.doc) frames_.erase(frame.doc);
            const std::string* path = (*answer)["path"].stringValue();
            // The path and hosts come from the new answer. If it has no path, the frame keeps the
            // one it was listed under.
            frames_.insert_or_assign(*doc, Frame{*doc, path ? *path : frame.path, frame.info, originHost(*answer), ruleHosts(*answer)});
        } else {
            // The frame answered without a document or could not be asked, so its handle is no
            // longer worth keeping.
            frames_.erase(frame.doc);
        }
    }
}

// Adds up the positions along the path. For "1.0" the main document places its frame 1, say at x
// 100, and frame "1" then places its frame 0, say at x 20, which gives x 120.
Task<std::optional<PageAgentFrames::Offset>> PageAgentFrames::offset(std::string path, WebKitWebView* view, bool reveal) {
    auto indexes = pathIndexes(path);
    if (indexes.empty()) co_return std::nullopt;
    auto held = GObjectRef<WebKitWebView>::retain(view);
    Offset out;
    bool refreshed = false;
    std::string prefix;
    for (std::size_t level = 0; level < indexes.size(); level++) {
        std::optional<FrameHandle> asking;
        if (level > 0) {
            auto frame = frameAtPath(prefix, held.get());
            // The table may be out of date, so a missing frame is worth one refresh; a second miss
            // in the same call gives up.
            if (!frame && !refreshed) {
                co_await refresh(held.get());
                refreshed = true;
                frame = frameAtPath(prefix, held.get());
            }
            if (!frame) co_return std::nullopt;
            asking = frame->info;
        }
        JSONValue args = JSONValue::object({{"index", JSONValue(indexes[level])}, {"reveal", JSONValue(reveal)}});
        // The deadline holds for each level, so a deep path can take several times as long in all.
        auto answer = co_await call(held.get(), asking, world_, "frameRect", std::move(args), std::chrono::seconds(3));
        // One level without an answer ends the walk, since a partial sum would be a wrong place.
        if (!answer || !*answer) co_return std::nullopt;
        const JSONValue& rect = **answer;
        auto x = rect["x"].numberValue();
        auto y = rect["y"].numberValue();
        if (!x || !y) co_return std::nullopt;
        out.x += *x;
        out.y += *y;
        // Overwritten at each level, unlike x and y, so the size that remains is that of the
        // innermost frame.
        out.w = rect["w"].numberValue().value_or(0);
        out.h = rect["h"].numberValue().value_or(0);
        // The viewport values are taken from the main document alone, because the summed position
        // is in its coordinates.
        if (level == 0) {
            out.vvx = rect["vvx"].numberValue().value_or(0);
            out.vvy = rect["vvy"].numberValue().value_or(0);
            out.vw = rect["vw"].numberValue().value_or(0);
            out.vh = rect["vh"].numberValue().value_or(0);
        }
        // Extended only after the question, so at each level `prefix` names the frame that is
        // asked and not the one being placed.
        prefix += (prefix.empty() ? "" : ".") + std::to_string(indexes[level]);
    }
    co_return out;
}

Task<std::optional<JSONValue>> PageAgentFrames::sight(std::string path, JSONValue rects, WebKitWebView* view) {
    auto indexes = pathIndexes(path);
    if (indexes.empty()) co_return std::nullopt;
    auto held = GObjectRef<WebKitWebView>::retain(view);
    JSONValue::Array levels;
    bool refreshed = false;
    // From the frame's own parent up to the main document; each level scrolls what it is asked to
    // show into its view and hands the rectangles on in its own coordinates.
    for (std::size_t level = indexes.size(); level-- > 0;) {
        std::optional<FrameHandle> asking;
        if (level > 0) {
            std::string prefix;
            // Builds the path of the document to ask: for "2.0.1" that is "2.0", then "2", and at
            // level 0 the main frame, which needs no handle.
            for (std::size_t i = 0; i < level; i++) prefix += (i ? "." : "") + std::to_string(indexes[i]);
            auto frame = frameAtPath(prefix, held.get());
            if (!frame && !refreshed) {
                co_await refresh(held.get());
                refreshed = true;
                frame = frameAtPath(prefix, held.get());
            }
            if (!frame) co_return std::nullopt;
            asking = frame->info;
        }
        JSONValue args = JSONValue::object({{"index", JSONValue(indexes[level])}, {"rects", rects}});
        auto answer = co_await call(held.get(), asking, world_, "frameSight", std::move(args), std::chrono::seconds(3));
        // One failed level makes the whole answer empty; the caller does not get a partial list.
        if (!answer || !*answer || !(*answer)->isObject() || (**answer)["error"]) co_return std::nullopt;
        const JSONValue* shown = (**answer)["rects"].get();
        // The rectangles are copied out for the next level before the answer is moved into
        // `levels`, as `shown` points into that answer.
        rects = shown ? *shown : JSONValue::array({});
        levels.push_back(std::move(**answer));
    }
    // The innermost parent comes first and the main document last, in the order they were asked.
    co_return JSONValue::array(std::move(levels));
}

// Each call must be matched by `closeSight` with the returned token, or the session keeps the view
// alive. The token is good only for messages that name `doc`.
std::string PageAgentFrames::openSight(WebKitWebView* view, const std::string& doc) {
    std::string token = UUID::random().string();
    sightSessions().insert_or_assign(token, SightSession{GObjectRef<WebKitWebView>::retain(view), doc});
    return token;
}

// Drops the session's hold on the view; later questions with this token get null. An unknown token
// has no effect.
void PageAgentFrames::closeSight(const std::string& token) { sightSessions().erase(token); }

// Translates a message's point from a child frame to the main viewport. When there is no path, no
// table or no offset, the body comes back unchanged, with any path still in it.
Task<JSONValue> PageAgentFrames::toMainFrame(JSONValue body, WebKitWebView* view) {
    const std::string* path = body["path"].stringValue();
    PageAgentFrames* frames = of(view);
    if (!path || path->empty() || !frames) co_return body;
    auto offset = co_await frames->offset(*path, view, false);
    if (!offset) co_return body;
    JSONValue copy = body;
    // Without its path the message counts as one from the main frame, so passing it through again
    // does not shift it twice.
    if (auto* object = copy.objectValue()) object->erase("path");
    auto x = body["x"].numberValue();
    auto y = body["y"].numberValue();
    if (x && y) {
        // With the frame at 120, the point at 5 inside it and `vvx` at 10, the result is 115.
        copy.set("x", JSONValue(offset->x + *x - offset->vvx));
        copy.set("y", JSONValue(offset->y + *y - offset->vvy));
    }
    // Zero means the main document did not report the value; the body then keeps its own `vw` and
    // `vh`.
    if (offset->vw > 0) {
        copy.set("vw", JSONValue(offset->vw));
        copy.set("vh", JSONValue(offset->vh));
    }
    co_return copy;
}

}  // namespace morvane
