#include "MorvaneKit/Browser/PagePaintCheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneKit/Platform/ResumeOnce.h"
#include "MorvaneKit/Platform/TexturePixels.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane::PagePaintCheck {

namespace {

// Pictures that do not come within this are no answer: the act is refused as "busy". Each sheet
// the view adds or takes away has the engine work out the styles of the whole page again, which on
// a page of many thousand boxes takes a large part of a second.
constexpr std::chrono::milliseconds pictureWait{8000};
// How long the calm sheet stays at most, past any rendering of the page the isolated pictures
// caused, when no script says its document worked out its styles with it (a frame's pictures
// restyle the documents between it and the main one only when they next render).
constexpr guint calmMilliseconds = 300;
constexpr std::size_t maxChain = 512;
constexpr std::size_t maxDocuments = 16;
constexpr std::size_t maxLabels = 4;

// Where the target lies in the view's picture, in device pixels.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Session {
    GObjectRef<WebKitWebView> view;
};
std::map<std::string, Session>& sessions() {
    static std::map<std::string, Session> table;
    return table;
}

// One document around the target's frame, to isolate the frame element in: the main one first,
// the one that holds the frame last.
struct Document {
    std::vector<Kept> kept;
    std::string media;  // empty for the main document
};

// Where a texture is downloaded whole before its box is cut out (the toolkit gives no part of
// one): kept between pictures so that each does not map and clear a fresh picture's worth of
// memory, one for each picture being cut at once, and let go when no act is checking.
// Never destroyed at exit, where a thread may still be cutting a picture.
std::mutex& scratchLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::vector<std::vector<guchar>>& scratchKept() {
    static auto* kept = new std::vector<std::vector<guchar>>;
    return *kept;
}
struct Scratch {
    std::vector<guchar> buffer;
    Scratch() {
        std::lock_guard<std::mutex> held(scratchLock());
        if (!scratchKept().empty()) {
            buffer = std::move(scratchKept().back());
            scratchKept().pop_back();
        }
    }
    ~Scratch() {
        std::lock_guard<std::mutex> held(scratchLock());
        scratchKept().push_back(std::move(buffer));
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

// One area cut out of a picture, with where it lay in it.
struct Cut {
    Area area;
    int x0 = 0, y0 = 0;
};
// Every wanted area of one picture, read in place or from one download of it; nothing for an area
// outside it. Pure work on a picture no one changes, so it may run on a worker thread.
std::vector<std::optional<Cut>> cut(GdkTexture* texture, const std::vector<PixelRect>& rects) {
    std::vector<std::optional<Cut>> out(rects.size());
    if (!texture) return out;
    const int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
    std::optional<Scratch> scratch;
    std::optional<TexturePixels> pixels;
    for (std::size_t k = 0; k < rects.size(); k++) {
        const PixelRect& rect = rects[k];
        const int x0 = std::clamp(rect.x0, 0, width), x1 = std::clamp(rect.x1, 0, width);
        const int y0 = std::clamp(rect.y0, 0, height), y1 = std::clamp(rect.y1, 0, height);
        if (x1 <= x0 || y1 <= y0) continue;
        if (!pixels) {
            scratch.emplace();
            pixels = texturePixels(texture, scratch->buffer);
        }
        const guchar* rows = pixels->data;
        const std::size_t stride = pixels->stride;
        Cut c{{x1 - x0, y1 - y0, {}}, x0, y0};
        c.area.pixels.resize(std::size_t(c.area.width) * std::size_t(c.area.height));
        for (int y = y0; y < y1; ++y)
            std::memcpy(&c.area.pixels[std::size_t(y - y0) * std::size_t(c.area.width)], &rows[std::size_t(y) * stride + std::size_t(x0) * 4],
                        std::size_t(c.area.width) * 4);
        out[k] = std::move(c);
    }
    return out;
}

// Page pixels are the view's points times its zoom, and device pixels that times the scale.
double devicePixelsPerPagePixel(WebKitWebView* view) {
    return webkit_web_view_get_zoom_level(view) * std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(view)));
}

// A box from the script (the target's, or a label's), in the main viewport's
// page pixels (a frame's script maps its box through the frames around it, scale included), in
// the view's device pixels; the visual viewport's offsets come with the target's box.
std::optional<PixelRect> placed(WebKitWebView* view, const JSONValue& box, const JSONValue& body) {
    auto x = box["x"].numberValue(), y = box["y"].numberValue(), w = box["w"].numberValue(), h = box["h"].numberValue();
    if (!x || !y || !w || !h || !std::isfinite(*x + *y + *w + *h) || *w <= 0 || *h <= 0) return std::nullopt;
    const double left = *x - body["vvx"].numberValue().value_or(0), top = *y - body["vvy"].numberValue().value_or(0);
    if (!std::isfinite(left + top)) return std::nullopt;
    const double toPixels = devicePixelsPerPagePixel(view);
    const double bound = 1e6;
    auto px = [&](double v, bool up) { return int(std::clamp(up ? std::ceil(v * toPixels) : std::floor(v * toPixels), -bound, bound)); };
    PixelRect out{px(left, false), px(top, false), px(left + *w, true), px(top + *h, true)};
    if (out.x1 <= out.x0 || out.y1 <= out.y0) return std::nullopt;
    return out;
}

// A media query as the script writes it: only what such a query is made of, so it cannot end the rule.
bool plainMedia(const std::string& media) {
    if (media.size() > 300) return false;
    return std::all_of(media.begin(), media.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '(' || c == ')' || c == ':' || c == '.' || c == '-' || c == ' ';
    });
}

// A tag as a selector can name it bare, alike in any case: small letters, figures and hyphens,
// starting with a letter.
bool plainTag(const std::string& tag) {
    if (tag.empty() || tag.size() > 64 || tag[0] < 'a' || tag[0] > 'z') return false;
    return std::all_of(tag.begin(), tag.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

std::optional<std::vector<int>> chainFrom(const JSONValue* value, bool mayBeEmpty) {
    const JSONValue::Array* chain = value ? value->arrayValue() : nullptr;
    if (!chain || (!mayBeEmpty && chain->empty()) || chain->size() > maxChain) return std::nullopt;
    std::vector<int> out;
    for (const JSONValue& k : *chain) {
        auto index = JSONRef(&k).integerValue(1, 1'000'000);
        if (!index) return std::nullopt;
        out.push_back(int(*index));
    }
    return out;
}

std::optional<Kept> keptFrom(const JSONValue& entry) {
    auto chain = chainFrom(entry["chain"].get(), false);
    if (!chain) return std::nullopt;
    Kept kept{std::move(*chain), {}};
    if (const JSONValue::Array* tags = entry["tags"] ? entry["tags"]->arrayValue() : nullptr; tags && tags->size() == kept.chain.size()) {
        for (const JSONValue& tag : *tags) {
            const std::string* name = tag.stringValue();
            kept.tags.push_back(name && name->size() <= 64 ? *name : std::string());
        }
    }
    return kept;
}

std::optional<std::vector<Document>> documents(const JSONValue& body) {
    const JSONValue::Array* list = body["docs"] ? body["docs"]->arrayValue() : nullptr;
    if (!list || list->empty() || list->size() > maxDocuments) return std::nullopt;
    std::vector<Document> out;
    for (std::size_t i = 0; i < list->size(); i++) {
        const JSONValue& entry = (*list)[i];
        Document doc;
        auto kept = keptFrom(entry);
        if (!kept) return std::nullopt;
        doc.kept.push_back(std::move(*kept));
        if (const std::string* media = entry["media"].stringValue()) doc.media = *media;
        if (!plainMedia(doc.media)) return std::nullopt;
        out.push_back(std::move(doc));
    }
    // Only the first stands in the main one's place.
    for (std::size_t i = 1; i < out.size(); i++)
        if (out[i].media.empty()) return std::nullopt;
    return out;
}

// The user style sheets of one stage, one per document; the frame's own parent is the last.
struct Sheets {
    GObjectRef<WebKitUserContentManager> manager;
    std::vector<WebKitUserStyleSheet*> added;
    Sheets() = default;
    Sheets(const Sheets&) = delete;
    Sheets& operator=(const Sheets&) = delete;
    ~Sheets() { take(); }
    void add(WebKitUserContentManager* to, const std::vector<Document>& docs, Stage stage) {
        manager = GObjectRef<WebKitUserContentManager>::retain(to);
        for (std::size_t i = 0; i < docs.size(); i++) {
            if (stage == Stage::bare && i + 1 < docs.size()) continue;
            const std::string css = isolationSheetKeeping(docs[i].kept, stage, docs[i].media);
            WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
                css.c_str(), docs[i].media.empty() ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
            webkit_user_content_manager_add_style_sheet(to, sheet);
            added.push_back(sheet);
        }
    }
    void take() {
        for (WebKitUserStyleSheet* sheet : added) {
            if (manager.get()) webkit_user_content_manager_remove_style_sheet(manager.get(), sheet);
            webkit_user_style_sheet_unref(sheet);
        }
        added.clear();
    }
};

// The pictures, asked for one after the other with the sheets changed between, in one go: the web
// process takes them in the order asked, before it renders the page again. Each is cut to the
// target's box (and the labels that name it) as it comes, read in place, or where the
// toolkit must download it whole (converting every pixel, which takes as long as the web process
// takes to make a picture of a small page), on a thread of its own while the next is made.
enum Picture { onScreen, bare, alone, pictures };
struct Pictures {
    std::vector<std::optional<Cut>> taken[pictures];
    int pending = pictures;
    bool failed = false;
};
struct SnapshotCall {
    GObjectRef<WebKitWebView> view;
    std::shared_ptr<Pictures> into;
    Picture which;
    std::vector<PixelRect> rects;
    ResumeOnce<bool> once;
};
// Keeps one picture's areas (none when it could not be read); the last picture lets the asker go on.
void keep(SnapshotCall& call, std::vector<std::optional<Cut>> areas) {
    auto& into = call.into->taken[call.which];
    into = std::move(areas);
    if (into.empty() || !into.front()) call.into->failed = true;
    if (--call.into->pending == 0) call.once.resume(!call.into->failed);
}
// A picture being cut on a thread of the check's own: only the areas are written there, and
// everything else of it (the call, the picture and the engine's memory behind it) is let go back
// on the main context, which is where they are used.
struct CutJob {
    std::unique_ptr<SnapshotCall> call;
    GObjectRef<GdkTexture> taken;
    GMainContext* context = nullptr;  // the one the picture came on, held
    std::vector<std::optional<Cut>> areas;
    ~CutJob() {
        if (context) g_main_context_unref(context);
    }
};
// A few threads of the check's own, so that the pictures never wait behind other work's.
GThreadPool* cutters() {
    static GThreadPool* pool = [] {
        GError* error = nullptr;
        GThreadPool* made = g_thread_pool_new(
            [](gpointer data, gpointer) {
                auto* job = static_cast<CutJob*>(data);
                job->areas = cut(job->taken.get(), job->call->rects);
                // Always as a source of the context the picture came on, never here, even where this
                // thread could take that context.
                GSource* back = g_idle_source_new();
                g_source_set_priority(back, G_PRIORITY_DEFAULT);
                g_source_set_callback(
                    back,
                    +[](gpointer data) -> gboolean {
                        std::unique_ptr<CutJob> job(static_cast<CutJob*>(data));
                        keep(*job->call, std::move(job->areas));
                        return G_SOURCE_REMOVE;
                    },
                    job, nullptr);
                g_source_attach(back, job->context);
                g_source_unref(back);
            },
            nullptr, pictures, FALSE, &error);
        if (!made) g_error("Could not start the threads that cut the view's pictures: %s", error->message);
        return made;
    }();
    return pool;
}
void snapshotTaken(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SnapshotCall> call(static_cast<SnapshotCall*>(data));
    GError* error = nullptr;
    GdkTexture* texture = webkit_web_view_get_snapshot_finish(call->view.get(), result, &error);
    if (error) g_error_free(error);
    auto taken = GObjectRef<GdkTexture>::adopt(texture);
    // A picture read in place is cut at once. Only one in memory is downloaded on another thread: any
    // other may need the toolkit's drawing context.
    if (!taken.get() || !GDK_IS_MEMORY_TEXTURE(taken.get()) || texturePixelsInPlace(taken.get())) {
        keep(*call, cut(taken.get(), call->rects));
        return;
    }
    g_thread_pool_push(cutters(), new CutJob{std::move(call), std::move(taken), g_main_context_ref_thread_default(), {}}, nullptr);
}

// The calm sheet of each view's last pictures, until the script that asked has seen its document
// restyled with it, its time is up, or the view's next pictures are taken (a view's pictures work
// out the styles of every document it shows); never destroyed at exit, when the engine may be
// gone. The view is only a key: it is not kept alive.
struct Calm {
    std::unique_ptr<Sheets> sheets;
    guint timer = 0;
    bool framed = false;  // the documents around a frame other than the main one are not restyled at once
};
std::map<WebKitWebView*, Calm>& calms() {
    static auto* table = new std::map<WebKitWebView*, Calm>;
    return *table;
}

void endCalm(WebKitWebView* view) {
    auto found = calms().find(view);
    if (found == calms().end()) return;
    if (found->second.timer) g_source_remove(found->second.timer);
    calms().erase(found);
}

// Lets the view's calm sheet go after `milliseconds`, in place of any time it was given before.
void calmFor(WebKitWebView* view, guint milliseconds) {
    auto found = calms().find(view);
    if (found == calms().end()) return;
    if (found->second.timer) g_source_remove(found->second.timer);
    found->second.timer = g_timeout_add(
        milliseconds,
        +[](gpointer key) -> gboolean {
            auto found = calms().find(static_cast<WebKitWebView*>(key));
            if (found != calms().end()) {
                found->second.timer = 0;
                calms().erase(found);
            }
            return G_SOURCE_REMOVE;
        },
        view);
}

// Puts `calm` in place of the one before, which goes in the same restyle: the pictures just
// taken had the page's styles worked out with it, so what it held back has already come back.
// Its time starts once those pictures are taken (`calmFor`): on a large page they take longer
// than it, and a calm gone before the page restyled with it holds nothing back.
void keepCalm(WebKitWebView* view, std::unique_ptr<Sheets> calm, bool framed) {
    Calm& slot = calms()[view];
    slot.sheets = std::move(calm);
    slot.framed = framed;
    calmFor(view, guint(pictureWait.count()) + calmMilliseconds);
}

// The world the agent's scripts run in, for a read that makes the main document work out its
// styles with the calm sheet before it goes.
std::string& agentWorld() {
    static std::string world;
    return world;
}

// Asks the main document for one computed style in the agent's world, through the web-process
// extension, which lends the page no user gesture: the web process works out its styles, with the
// sheets as they are, before it answers.
Task<bool> restyleMainDocument(GObjectRef<WebKitWebView> view) {
    auto asked = co_await PageScriptCall::evaluate(view.get(), PageScriptCall::mainFrame(view.get()), agentWorld(),
                                                   "void getComputedStyle(document.documentElement).opacity;", {});
    co_return asked.has_value();
}

// Takes the wanted pictures, in their order, with the sheets of each changed between.
Task<std::optional<std::shared_ptr<Pictures>>> takePictures(GObjectRef<WebKitWebView> view, std::vector<Document> docs,
                                                            std::vector<PixelRect> rects) {
    const std::vector<Picture> wanted{onScreen, bare, alone};
    auto into = std::make_shared<Pictures>();
    into->pending = int(wanted.size());
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view.get());
    if (!manager) co_return std::nullopt;
    auto asking = withResumeOnce<bool>([&](ResumeOnce<bool> once) {
        std::unique_ptr<Sheets> now;
        for (Picture which : wanted) {
            std::unique_ptr<Sheets> next;
            if (which != onScreen) {
                next = std::make_unique<Sheets>();
                next->add(manager, docs, which == bare ? Stage::bare : Stage::alone);
            }
            now = std::move(next);
            // The frame alone is pictured over nothing: what it lets through comes in the alpha.
            webkit_web_view_get_snapshot(view.get(), WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                         which == alone ? WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND : WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                         snapshotTaken, new SnapshotCall{view, into, which, rects, once});
        }
        auto sheets = std::make_unique<Sheets>();
        sheets->add(manager, docs, Stage::calm);
        now.reset();
        keepCalm(view.get(), std::move(sheets), docs.size() > 1);
    });
    auto taken = co_await asking;
    calmFor(view.get(), calmMilliseconds);
    if (!taken || !*taken) co_return std::nullopt;
    co_return into;
}

// The target first, then each label, answered as "label <i> covered" for the first a cover hides.
std::string measure(const Pictures& all, std::size_t labels) {
    auto area = [&](Picture p, std::size_t k) -> const Cut* { return k < all.taken[p].size() && all.taken[p][k] ? &*all.taken[p][k] : nullptr; };
    auto judged = [&](std::size_t k) -> std::optional<PaintVerdict> {
        const Cut *screen = area(onScreen, k), *without = area(bare, k), *kept = area(alone, k);
        if (!screen || !without || !kept) return std::nullopt;
        const Backed backed = overBlackAndWhite(kept->area);
        auto measured = share(screen->area, without->area, backed.overBlack, backed.overWhite);
        if (!measured) return std::nullopt;
        return judge(*measured);
    };
    auto target = judged(0);
    if (!target) return "unknown";
    if (*target != PaintVerdict::seen) return std::string(rawValue(*target));
    for (std::size_t i = 0; i < labels; i++) {
        // The script asks only about labels in sight; one the picture still misses is not judged.
        auto label = judged(1 + i);
        if (label == PaintVerdict::covered) return "label " + std::to_string(i) + " covered";
    }
    return "seen";
}

// "look" takes its pictures in one go: the screen, the page without the frame, and the frame alone
// on it. Before the answer the main document works out its styles with the calm sheet in place;
// the script then does the same for its own and says "calm", and the sheet goes.
Task<std::string> look(std::string token, JSONValue body) {
    auto found = sessions().find(token);
    if (found == sessions().end()) co_return "unknown";
    GObjectRef<WebKitWebView> view = found->second.view;
    const std::string step = body["step"].stringValue() ? *body["step"].stringValue() : "";
    if (step == "calm") {
        auto calm = calms().find(view.get());
        if (calm != calms().end() && !calm->second.framed) endCalm(view.get());
        co_return "calm";
    }
    auto rect = placed(view.get(), body, body);
    auto docs = documents(body);
    if (!rect || !docs) co_return "unknown";
    std::vector<PixelRect> rects{*rect};
    std::size_t labels = 0;
    if (const JSONValue::Array* list = body["labels"] ? body["labels"]->arrayValue() : nullptr) {
        if (list->size() > maxLabels) co_return "unknown";
        for (const JSONValue& entry : *list) {
            auto at = placed(view.get(), entry, body);
            if (!at) co_return "unknown";
            rects.push_back(*at);
            labels++;
        }
    }
    auto taken = co_await withDeadline(pictureWait, "The page's pictures", takePictures(view, std::move(*docs), std::move(rects)));
    if (sessions().find(token) == sessions().end() || !taken || !*taken) co_return "unknown";
    Pictures& now = ***taken;
    Task<bool> restyling = restyleMainDocument(view);
    co_await std::move(restyling);
    co_return measure(now, labels);
}

void answer(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& said) {
    JSCValue* v = jsc_value_new_string(context, said.c_str());
    webkit_script_message_reply_return_value(reply, v);
    g_object_unref(v);
}

// Only the agent world can post here, and only with the token of an act under way.
gboolean paintMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
    JSCContext* context = jsc_value_get_context(value);
    std::optional<JSONValue> body;
    if (char* json = jsc_value_to_json(value, 0)) {
        if (auto parsed = JSONValue::parse(json)) body = std::move(*parsed);
        g_free(json);
    }
    const std::string* token = body ? (*body)["token"].stringValue() : nullptr;
    auto found = token ? sessions().find(*token) : sessions().end();
    if (found == sessions().end()) {
        answer(reply, context, "unknown");
        return TRUE;
    }
    webkit_script_message_reply_ref(reply);
    g_object_ref(context);
    spawn(look(*token, std::move(*body)), [reply, context](std::string said) {
        answer(reply, context, said);
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    });
    return TRUE;
}

}  // namespace

void install(WebKitUserContentManager* manager, const std::string& world) {
    agentWorld() = world;
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, messageName, world.c_str());
    g_signal_connect(manager, (std::string("script-message-with-reply-received::") + messageName).c_str(),
                     G_CALLBACK(paintMessage), nullptr);
}

std::string open(WebKitWebView* view) {
    std::string token = UUID::random().string();
    sessions().insert_or_assign(token, Session{GObjectRef<WebKitWebView>::retain(view)});
    return token;
}

void close(const std::string& token) {
    sessions().erase(token);
    if (sessions().empty()) {
        std::lock_guard<std::mutex> held(scratchLock());
        scratchKept().clear();
    }
}

std::string isolationSheet(const std::vector<int>& chain, Stage stage, const std::string& media) {
    return isolationSheetKeeping(std::vector<Kept>{Kept{chain, {}}}, stage, media);
}

namespace {
// The kept boxes' places as a tree from the root: a box on the way to one is a holder.
struct Place {
    std::map<int, Place> below;
    const Kept* kept = nullptr;
    std::string tag;  // its tag, when told
};
// The first box is named as one with no box before it: a rule the engine checks for being the
// first (:nth-child(1), :first-child) against every first box of the page makes each restyle of a
// long table slower by a good part, and one that counts from the second costs nothing of the kind.
std::string nth(int k) { return k == 1 ? ":not(:nth-child(n+2))" : ":nth-child(" + std::to_string(k) + ")"; }
// Every box but the k-th.
std::string notNth(int k) { return k == 1 ? ":nth-child(n+2)" : ":not(" + nth(k) + ")"; }
struct Selectors {
    std::string others, holders, kept;
};
void join(std::string& list, const std::string& selector) { list += (list.empty() ? "" : ",\n") + selector; }
void walk(const Place& place, const std::string& at, bool root, Selectors& out) {
    if (place.kept) {
        join(out.kept, at);
        return;
    }
    if (!root) join(out.holders, at);
    std::string others = at + " > ";
    if (place.below.size() == 1) others += notNth(place.below.begin()->first);
    else {
        others += "*";
        for (const auto& [k, _] : place.below) others += notNth(k);
    }
    join(out.others, others);
    join(out.others, at + "::before");
    join(out.others, at + "::after");
    for (const auto& [k, next] : place.below) walk(next, at + " > " + next.tag + nth(k), false, out);
}
}  // namespace

std::string isolationSheetKeeping(const std::vector<Kept>& kept, Stage stage, const std::string& media) {
    Place tree;
    for (const Kept& k : kept) {
        if (k.chain.empty()) continue;
        Place* at = &tree;
        for (std::size_t i = 0; i < k.chain.size(); i++) {
            if (at->kept) break;  // kept whole already, with all it holds
            at = &at->below[k.chain[i]];
            if (at->tag.empty() && i < k.tags.size() && plainTag(k.tags[i])) at->tag = k.tags[i];
        }
        if (!at->kept) {
            at->below.clear();
            at->kept = &k;
        }
    }
    Selectors s;
    walk(tree, ":root", true, s);
    std::string out;
    if (stage == Stage::bare) {
        out = s.kept + " { opacity: 0 !important; transition: none !important; }\n";
    } else if (stage == Stage::calm) {
        std::string all = s.others + ",\n:root";
        if (!s.holders.empty()) all += ",\n" + s.holders;
        out = all + ",\n" + s.kept + " { transition: none !important; }\n";
    } else {
        // What is kept alone, over nothing: the snapshot's alpha is what it covers.
        out = s.others + " { opacity: 0 !important; transition: none !important; }\n";
        if (!s.holders.empty())
            out += s.holders + " { background: transparent !important; box-shadow: none !important; border-color: transparent !important;"
                               " outline-color: transparent !important; transition: none !important; }\n";
        out += ":root { background: transparent !important; box-shadow: none !important; outline-color: transparent !important;"
               " transition: none !important; }\n";
        // What is kept comes back from the picture without it: a transition of its own would start there.
        out += s.kept + " { transition: none !important; }\n";
    }
    if (!media.empty()) out = "@media " + media + " {\n" + out + "}\n";
    return out;
}

}  // namespace morvane::PagePaintCheck
