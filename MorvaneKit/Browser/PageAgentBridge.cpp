/*
 * Runs the page agent's methods in a web view's main frame and subframes and joins their answers.
 * call() sends a request by its ref, so that f2e5 means e5 in the frame numbered 2, while
 * snapshot() and find() also gather from subframes. Below them callOnce() races the script against
 * a watch for navigations and a timeout. act() splits steps into runs by frame and works out
 * whether the page moved on, and masks() finds what a picture must cover. Frame numbers, the load
 * count and the site rules live in a State that running coroutines share.
 */
#include "MorvaneKit/Browser/PageAgentBridge.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/Browser/PagePaintCheck.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/ResumeOnce.h"

namespace morvane {

namespace {
// callMain() and settledSnapshot() compare answers with this exact text to see that the reader is
// absent, so the script and the native side must use the same constant.
constexpr const char* notLoaded = "page agent not loaded (page still loading?)";
constexpr const char* otherDocument =
    "This frame shows another page now, so its refs are stale. Take a new snapshot and retry.";
// Used for the second try of a main-frame call and for the wait after an act that navigated.
constexpr auto loadWait = std::chrono::seconds(12);

// Keeps empty lines, so joinLines() gives back the same text: "a\n" becomes "a" and "", and an
// empty text becomes one empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); i++) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

// An empty text is refused, which keeps route() from accepting a ref such as "fe12" that lacks its
// frame number.
bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// `( *)@frame (\S+) (.*)` over a whole line.
struct Placeholder {
    std::string indent, path, label;
};
// The line `  @frame 0.2 "Shop"` gives an indent of two spaces, the path 0.2 and the label "Shop"
// with its quotes still on; labelText() takes those off.
std::optional<Placeholder> placeholder(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') i++;
    static constexpr std::string_view tag = "@frame ";
    // The comparison stops at the end of a short line, which then simply does not match.
    if (line.compare(i, tag.size(), tag) != 0) return std::nullopt;
    std::size_t p = i + tag.size();
    std::size_t e = p;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (e < line.size() && !blank(line[e])) e++;
    // The path must be followed by a space. "@frame 0" is left as ordinary text, while "@frame 0 "
    // is a placeholder with an empty label.
    if (e == p || e >= line.size() || line[e] != ' ') return std::nullopt;
    return Placeholder{line.substr(0, i), line.substr(p, e - p), line.substr(e + 1)};
}

// A label written as a JSON string is decoded with its escapes; anything else is used as it
// stands.
std::string labelText(const std::string& raw) {
    auto parsed = JSONValue::parse(raw);
    if (parsed && parsed->isString()) return *parsed->stringValue();
    return raw;
}

bool isBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Works on its own copy. It drops "ref" from the arguments passed on to nested frames, since a ref
// means something only in the document that gave it.
JSONValue without(JSONValue value, std::string_view key) {
    if (auto* object = value.objectValue()) {
        auto it = object->find(key);
        if (it != object->end()) object->erase(it);
    }
    return value;
}

// A token handed to the page's scripts for as long as one act call runs, closed at its end.
template <void (*Close)(const std::string&)>
struct ClosingToken {
    std::string token;
    explicit ClosingToken(std::string t) : token(std::move(t)) {}
    // A copy would close the token a second time, and the first of the two while the other is
    // still in use.
    ClosingToken(const ClosingToken&) = delete;
    ClosingToken& operator=(const ClosingToken&) = delete;
    // Closing in the destructor covers the paths that leave act()'s loop by break or co_return.
    ~ClosingToken() { Close(token); }
};
// Lets a frame's script ask how the page around it shows it.
using SightToken = ClosingToken<&PageAgentFrames::closeSight>;
// Lets the act's scripts compare the view's pictures of a target shown and hidden.
using PaintToken = ClosingToken<&PagePaintCheck::close>;

// A view that has loaded nothing has no address. The text is copied because the view's own string
// can be replaced by the next load.
std::optional<std::string> currentURL(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    if (!uri) return std::nullopt;
    return std::string(uri);
}
}  // namespace

// Coroutines hold this by shared_ptr, so a script, watch or timer still running after the bridge
// is destroyed keeps a valid view and valid maps.
struct PageAgentBridge::State {
    GObjectRef<WebKitWebView> view;
    std::string world;
    // Grows by one when a load starts. A caller remembers the value and compares it later to learn
    // whether the page went elsewhere meanwhile.
    std::uint64_t generation = 0;
    bool loading = false;
    gulong handler = 0;
    // From document to number, with frameDocs as the way back; number() fills both together.
    // Entries are not removed here, so a number keeps meaning the same document and an old ref
    // turns stale instead of pointing at another page.
    std::map<std::string, std::int64_t> frameNumbers;
    std::map<std::int64_t, std::string> frameDocs;
    std::map<std::string, std::string> framePaths;  // where each numbered document last stood
    // Without rules set, limit() reports no limit for every frame.
    PageAgentBridge::SiteRules rules;
    // When set, this replaces the view's own word on whether a load is running.
    std::function<bool()> stillLoading;

    bool isLoading() const {
        if (stillLoading) return stillLoading();
        return view && webkit_web_view_is_loading(view.get());
    }
};

namespace {
// Counts the change from idle to loading, not each notification: false, true, true, false, true
// adds two.
void loadingChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
    auto* state = static_cast<PageAgentBridge::State*>(data);
    bool now = webkit_web_view_is_loading(view);
    // A load counts once, when it starts.
    if (now && !state->loading) state->generation++;
    state->loading = now;
}

using Once = ResumeOnce<PageAgentBridge::Result>;

// One of the three parts callOnce() races. It turns what the evaluation gave into a result, a
// navigation or an error, and hands that to the shared once.
Task<void> scriptPart(std::shared_ptr<PageAgentBridge::State> state, Once once, std::string method, std::string argJSON,
                      std::optional<FrameHandle> frame, std::string doc, std::uint64_t start,
                      std::optional<std::chrono::milliseconds> settleFirst) {
    // An empty doc switches off the document check in callScript(); main-frame calls pass it that
    // way.
    PageScriptCall::Arguments args{{"method", method}, {"argJSON", std::move(argJSON)}, {"doc", std::move(doc)}};
    if (settleFirst) args.push_back({"capMs", std::to_string(settleFirst->count())});
    // The agent's steps set off page handlers: in the main frame too they must carry no gesture.
    if (!frame) frame = PageScriptCall::mainFrame(state->view.get());
    // Chosen apart from the call: GCC destroys a conditional's temporary twice inside co_await.
    std::string body = settleFirst ? PageAgentBridge::settledCallScript() : PageAgentBridge::callScript();
    auto answer = co_await PageScriptCall::evaluate(state->view.get(), frame, state->world, std::move(body), std::move(args));
    if (answer) {
        // No text, or text that is not JSON, still counts as an answer and becomes a default
        // JSONValue, not an error.
        std::optional<JSONValue> value;
        if (*answer)
            if (auto parsed = JSONValue::parse(**answer)) value = std::move(*parsed);
        once.resume(PageAgentBridge::Outcome::result(value ? std::move(*value) : JSONValue()));
        co_return;
    }
    // The extension answers for a frame that went to another page, whose script can answer no more.
    if (state->generation != start || answer.error().message.starts_with('\x02')) {
        once.resume(PageAgentBridge::Outcome::navigated());
        co_return;
    }
    PageAgentBridge::BridgeError error{PageAgentBridge::BridgeError::Kind::script, method, 0, answer.error().message,
                                       answer.error().domain, answer.error().code};
    // An answer WebKit could not convert becomes an ordinary error answer, with the same text
    // callScript() uses when the page's value cannot be written as JSON.
    if (PageAgentBridge::isUnsupportedResult(error))
        once.resume(PageAgentBridge::Outcome::error(MobileAgentPageReads::readerNoAnswer));
    else
        once.resume(std::unexpected(std::move(error)));
}

// A script on a page that goes away may not come back at all, so the load count is polled every
// 100 ms. The loop ends by itself once another part has answered.
Task<void> watchPart(std::shared_ptr<PageAgentBridge::State> state, Once once, std::uint64_t start) {
    while (!once.isSpent()) {
        co_await sleepFor(std::chrono::milliseconds(100));
        // With a load that starts just after the call, this is seen within about 100 ms, and
        // "navigated" follows about 1.3 s after the start unless the script answers first.
        if (state->generation != start) {
            // An answer that comes during the grace still wins.
            co_await sleepFor(std::chrono::milliseconds(1200));
            once.resume(PageAgentBridge::Outcome::navigated());
            co_return;
        }
    }
}

// How long the load wait gives a load to show.
constexpr auto loadShowWait = std::chrono::milliseconds(150);

// Answers once the document has loaded and has not changed for a quiet window of about one frame.
// The first call on a document starts watching it and waits one animation frame (or, where frames
// are held back as in a hidden view, a timer as long); later calls on a page already quiet answer
// at once, after the page's timers already due. "busy" at the cap, when the page keeps changing.
constexpr const char* settleScript = R"js(
const cap = Number(capMs), quiet = 20, held = 4;
const start = performance.now();
let watch = window.__morvaneQuiet;
if (!watch) {
  watch = window.__morvaneQuiet = { last: start };
  new MutationObserver(() => { watch.last = performance.now(); })
    .observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
}
let leaving = false;
const away = () => { leaving = true; };
addEventListener('beforeunload', away);
addEventListener('pagehide', away);
const frame = () => new Promise((done) => {
  const timer = setTimeout(done, quiet);
  requestAnimationFrame(() => { clearTimeout(timer); done(); });
});
// How long the last wait took: one that came back at once saw no page timer fall due meanwhile.
let waited = 0;
const pause = async (wait) => {
  const from = performance.now();
  await wait();
  waited = performance.now() - from;
};
const tick = () => new Promise((done) => setTimeout(done, 0));
try {
  // This call arrived as a task of its own, which can run before page timers that fell due while
  // the page was held up; let those run (and be seen) before the first look.
  await pause(tick);
  for (;;) {
    const now = performance.now();
    if (leaving) return 'leaving';
    if (document.readyState === 'complete' && now - watch.last >= quiet) {
      // A page held up over the last wait may have timers overdue that would change it: they
      // run before a timer set now, and their changes count.
      if (waited < held) return 'settled';
      await pause(tick);
      if (performance.now() - watch.last >= quiet) return 'settled';
      continue;
    }
    if (now - start >= cap) return 'busy';
    await pause(frame);
  }
} finally {
  removeEventListener('beforeunload', away);
  removeEventListener('pagehide', away);
}
)js";

using Settled = ResumeOnce<bool>;

// Answers true for "settled" and false for "busy". In the other cases it returns without
// answering, and settleTimerPart() ends the wait.
Task<void> settleScriptPart(std::shared_ptr<PageAgentBridge::State> state, Settled once, std::uint64_t start,
                            std::chrono::milliseconds cap) {
    PageScriptCall::Arguments args{{"capMs", std::to_string(cap.count())}};
    auto answer = co_await PageScriptCall::evaluate(state->view.get(), PageScriptCall::mainFrame(state->view.get()),
                                                    state->world, settleScript, std::move(args));
    // A page that could not be asked (no document yet, a navigation cut the call short) gets the
    // whole pause, so that a load just being started has time to show.
    if (!answer || !*answer || state->generation != start) co_return;
    // "leaving" matches neither word, so a page on its way out gets the full timer and its next
    // load has time to show.
    if (**answer == "settled") once.resume(true);
    else if (**answer == "busy") once.resume(false);
}

// Makes sure the wait ends even when the page's script is held up and cannot reach its own cap.
Task<void> settleTimerPart(Settled once, std::chrono::milliseconds limit) {
    co_await sleepFor(limit);
    once.resume(false);
}

// The message counts whole seconds, and the cast drops the rest: a timeout of 1500 ms reads
// "within 1s".
Task<void> timeoutPart(Once once, std::string method, std::chrono::milliseconds timeout) {
    co_await sleepFor(timeout);
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
    once.resume(std::unexpected(PageAgentBridge::BridgeError::timeout(std::move(method), seconds)));
}
}  // namespace

// Only a timeout has its text built here, from the method and the seconds; other kinds carry their
// message from where they arose.
std::string PageAgentBridge::BridgeError::description() const {
    if (kind == Kind::timeout)
        return "Page did not respond to " + method + " within " + std::to_string(seconds) +
               "s (it may be busy or still loading). Take a new snapshot and retry.";
    return message;
}

PageAgentBridge::PageAgentBridge(WebKitWebView* webView, std::string world) : state_(std::make_shared<State>()) {
    state_->view = GObjectRef<WebKitWebView>::retain(webView);
    state_->world = std::move(world);
    // Seeded with the present state, so that a load already running when the bridge is made is not
    // counted as a new one.
    state_->loading = webView && webkit_web_view_is_loading(webView);
    // Without a view the handler stays 0, which the destructor takes to mean that nothing was
    // connected.
    if (webView)
        state_->handler = g_signal_connect(webView, "notify::is-loading", G_CALLBACK(loadingChanged), state_.get());
}

// The signal holds the State by raw pointer and the view can outlive the bridge, so the handler
// must go before the State can. Coroutines still running keep the State, but its load count no
// longer moves.
PageAgentBridge::~PageAgentBridge() {
    if (state_->handler && state_->view) g_signal_handler_disconnect(state_->view.get(), state_->handler);
}

WebKitWebView* PageAgentBridge::webView() const { return state_->view.get(); }
const std::string& PageAgentBridge::world() const { return state_->world; }
std::uint64_t PageAgentBridge::navigationGeneration() const { return state_->generation; }
PageAgentFrames* PageAgentBridge::frames() const { return PageAgentFrames::of(state_->view.get()); }

// Writes a text as a JSON string, quotes and escapes included, which callScript() puts into its
// source as a JavaScript literal.
std::expected<std::string, JSONError> PageAgentBridge::js(const std::string& text) { return JSONValue(text).encoded(); }

// The script's own outcomes are all JSON text: the method's value, or an object with "error".
// scriptPart() can therefore parse one format, and a failed evaluation means that the call itself
// went wrong.
std::string PageAgentBridge::callScript() {
    // The texts are fixed; method, arguments and document arrive as arguments.
    static const std::string script = [] {
        std::string s;
        s += "try {\n";
        s += "  if (!window.__morvane) return JSON.stringify({error: " + js(notLoaded).value_or("\"\"") + "});\n";
        // A frame can load another document between routing and this call. The same ref could then
        // name a different element, so the ids are compared before the method runs.
        s += "  if (doc !== \"\" && window.__morvane.doc !== doc) return JSON.stringify({error: " +
             js(otherDocument).value_or("\"\"") + "});\n";
        s += "  const answer = await window.__morvane.call(method, JSON.parse(argJSON));\n";
        s += "  let text;\n";
        // A method that returns nothing answers null. A value JSON cannot hold, such as a cyclic
        // object, throws here and leads to the fixed error text below.
        s += "  try { text = JSON.stringify(answer === undefined ? null : answer); } catch (e) { text = undefined; }\n";
        s += "  if (typeof text === \"string\") return text;\n";
        s += "  return JSON.stringify({error: " + js(MobileAgentPageReads::readerNoAnswer).value_or("\"\"") + "});\n";
        // An exception in the page's reader becomes an error answer, so the caller sees the page's
        // own message.
        s += "} catch (e) {\n";
        s += "  return JSON.stringify({error: String((e && e.message) || e)});\n";
        s += "}";
        return s;
    }();
    return script;
}

// The settle script ends with return statements, so it is wrapped in a function of its own;
// otherwise it would end the whole call. Both "settled" and "busy" go on to the method, in the
// same evaluation, with no round trip in between during which the page could change.
std::string PageAgentBridge::settledCallScript() {
    static const std::string script = std::string("const settledAs = await (async () => {\n") + settleScript +
                                      "\n})();\nif (settledAs === 'leaving') return JSON.stringify({leaving: true});\n" +
                                      callScript();
    return script;
}

// Recognises a result WebKit could not convert, either by the error's domain and code or, failing
// that, by the words "unsupported type" in any case.
bool PageAgentBridge::isUnsupportedResult(const BridgeError& error) {
    if (error.kind != BridgeError::Kind::script) return false;
    if (error.domain == WEBKIT_JAVASCRIPT_ERROR && error.code == WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT) return true;
    std::string lower = error.message;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("unsupported type") != std::string::npos;
}

// Errs towards yes, since a yes costs act() only a short watch. A press without a key and a press
// of Enter count, a press of Tab does not, and a fill counts when its submit is true.
bool PageAgentBridge::mayNavigate(const std::vector<JSONValue>& actions) {
    for (const auto& action : actions) {
        const std::string* type = action["type"].stringValue();
        if (!type) continue;
        if (*type == "click" || *type == "double_click") return true;
        if (*type == "press") {
            const std::string* key = action["key"].stringValue();
            if (!key || *key == "Enter") return true;
        }
        if (*type == "fill" && action["submit"].boolValue() == std::optional<bool>(true)) return true;
    }
    return false;
}

void PageAgentBridge::setSiteRules(SiteRules rules) { state_->rules = std::move(rules); }

void PageAgentBridge::setLoading(std::function<bool()> stillLoading) { state_->stillLoading = std::move(stillLoading); }

// Asks the rules about each host tied to the frame and keeps the strictest answer. The comparison
// relies on the order of Kind's values, from none up to the strictest; on a tie the first host's
// answer stays.
PageAgentBridge::SiteLimit PageAgentBridge::limit(const PageAgentFrames::Frame& frame) const {
    SiteLimit strongest;
    if (!state_->rules) return strongest;
    // Copied, so that the frame's own host can join the list without changing the frame.
    std::vector<std::string> hosts = frame.hosts;
    if (!frame.host.empty()) hosts.push_back(frame.host);
    for (const auto& host : hosts) {
        SiteLimit one = state_->rules(host);
        if (one.kind > strongest.kind) strongest = std::move(one);
    }
    return strongest;
}

// The strictest limit among the subframes, for callers that need one answer for the whole page. A
// page without subframes is answered without asking the registry to refresh.
Task<PageAgentBridge::SiteLimit> PageAgentBridge::framesLimit() {
    auto state = state_;
    PageAgentFrames* registry = frames();
    SiteLimit strongest;
    if (!registry || registry->subframes(state->view.get()).empty()) co_return strongest;
    co_await registry->refresh(state->view.get());
    // The list is fetched again after the refresh, because frames may have come or gone during the
    // wait.
    for (const auto& frame : registry->subframes(state->view.get())) {
        SiteLimit one = limit(frame);
        if (one.kind > strongest.kind) strongest = std::move(one);
    }
    co_return strongest;
}

namespace {
// The main document gets more time than a frame because its silence means no picture at all; a
// silent frame is just covered whole.
constexpr auto mainPlacesWait = std::chrono::seconds(5);
constexpr auto framePlacesWait = std::chrono::seconds(2);
// The main document is depth 0 and frames down to depth 7 are asked for their places; frames
// inside those are covered whole.
constexpr int maxMaskDepth = 8;
constexpr const char* busyPage =
    "The page is busy, so Morvane couldn't tell where it draws its frames and hidden fields; no picture was taken. "
    "Try again.";
constexpr const char* noReader =
    "Morvane's reader couldn't start on this page, so Morvane can't tell where it draws its frames and hidden fields; "
    "no picture was taken.";
constexpr const char* unplacedFrame =
    "The page holds a frame Morvane can't place, so no picture was taken: it could show what Morvane must not see.";
constexpr const char* copiedField =
    "The page draws copies of a hidden field where Morvane can't cover them, so no picture was taken: they could show "
    "what Morvane must not see.";
constexpr const char* changedField =
    "The page changed or moved a hidden field while the picture was taken, so no picture was taken: it could show "
    "what Morvane must not see. Try again.";
// Limits on what a document may list: at most 256 places in one list and 512 steps in one place.
constexpr std::size_t maxBlanks = 256, maxPlaceDepth = 512;

// A media query as the mask guard writes it: only what such a query is made of, so it cannot end
// the rule it keeps.
bool plainQuery(const std::string& media) {
    // "(max-width: 600px)" passes. Braces, semicolons, commas and quotes do not, so "screen,
    // print" is refused. An empty query passes too.
    return media.size() <= 300 && std::all_of(media.begin(), media.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '(' || c == ')' || c == ':' ||
                      c == '.' || c == '-';
           });
}

// The places a document's answer gives for the fields to blank; nothing when they are not all
// whole numbers of a sane count.
bool placesOf(const JSONValue::Array& chains, std::vector<std::vector<int>>& into) {
    // The list may be partly filled when this returns false, so the caller has to drop it;
    // blankOf() does so by returning nothing.
    if (chains.size() > maxBlanks) return false;
    for (const JSONValue& chain : chains) {
        const JSONValue::Array* steps = chain.arrayValue();
        if (!steps || steps->empty() || steps->size() > maxPlaceDepth) return false;
        std::vector<int> place;
        for (const JSONValue& step : *steps) {
            auto k = step.numberValue();
            // Steps count from 1, so [2, 1] is kept while [0] and [1.5] are refused. The range is
            // checked before the conversion to int, which therefore cannot overflow.
            if (!k || !std::isfinite(*k) || *k < 1 || *k > 1e6 || *k != std::floor(*k)) return false;
            place.push_back(int(*k));
        }
        into.push_back(std::move(place));
    }
    return true;
}

// The media query and the chains must be there; "generated" may be missing. If it is present but
// malformed the whole entry is refused, not just that part.
std::optional<PageAgentBridge::Masks::Blank> blankOf(JSONRef blank) {
    const std::string* media = blank["media"].stringValue();
    const JSONValue::Array* places = blank["chains"] ? blank["chains"]->arrayValue() : nullptr;
    if (!media || !places || !plainQuery(*media)) return std::nullopt;
    PageAgentBridge::Masks::Blank out{*media, {}, {}};
    if (!placesOf(*places, out.places)) return std::nullopt;
    if (blank["generated"]) {
        const JSONValue::Array* generated = blank["generated"]->arrayValue();
        if (!generated || !placesOf(*generated, out.generated)) return std::nullopt;
    }
    return out;
}

// Turns missing, non-numeric and infinite values alike into nothing, so that no such value gets
// into the sums for a cover.
std::optional<double> finite(JSONRef value) {
    auto n = value.numberValue();
    if (!n || !std::isfinite(*n)) return std::nullopt;
    return n;
}
}  // namespace

// The covers found so far, the paths of the frames listed, and how many frame elements outside
// the frame list were covered.
struct PageAgentBridge::Placing {
    Masks masks;
    std::vector<std::string> placed;
    std::size_t unlisted = 0;
};

// A document's viewport in the main one: main = origin + scale * local.
struct PageAgentBridge::Level {
    // Empty for the main document; for a frame, its indexes from the top joined by dots, such as
    // 3.0.
    std::string path;
    // The vvx and vvy of the main document are handed down unchanged to each inner level, so all
    // covers carry the same offset.
    double x = 0, y = 0, sx = 1, sy = 1, vvx = 0, vvy = 0;
    // Whether a box around the document draws copies of what it shows elsewhere.
    bool copied = false;

    // With x = 100 and sx = 0.5, a box at local 40 that is 60 wide lands at 120 and is 30 wide.
    PageAgentFrames::Offset place(double lx, double ly, double lw, double lh) const {
        PageAgentFrames::Offset at;
        at.x = x + sx * lx, at.y = y + sy * ly, at.w = sx * lw, at.h = sy * lh;
        at.vvx = vvx, at.vvy = vvy;
        return at;
    }
};

// Gives either the covers and blanks for the page or the reason why no picture may be taken. The
// main document is asked first, its frames are placed level by level, and the registry's frame
// list is then checked against what was placed.
Task<std::expected<PageAgentBridge::Masks, std::string>> PageAgentBridge::masks() {
    auto state = state_;
    auto main = co_await callMain("maskPlaces", JSONValue::object({}), mainPlacesWait);
    // Tested before the general error check below, which would report a reader that cannot start
    // as a busy page and suggest trying again.
    if (main && main->errorText() && *main->errorText() == MobileAgentPageReads::readerMissing)
        co_return std::unexpected(std::string(noReader));
    if (!main || main->isNavigated() || main->errorText() || !main->value.isObject())
        co_return std::unexpected(std::string(busyPage));
    // The frames' paths as they are now; a frame that cannot say is found out below.
    PageAgentFrames* registry = frames();
    if (registry && !registry->subframes(state->view.get()).empty()) co_await registry->refresh(state->view.get());
    Level top;
    top.vvx = finite(main->value["vvx"]).value_or(0);
    top.vvy = finite(main->value["vvy"]).value_or(0);
    // One collection is shared by all levels of the recursion, so the check below can see what the
    // deepest frame added.
    auto into = std::make_shared<Placing>();
    JSONValue answer = std::move(main->value);
    auto placing = placeLevel(std::move(answer), top, 0, into);
    std::optional<std::string> failed = co_await std::move(placing);
    if (failed) co_return std::unexpected(std::move(*failed));
    // Every frame that said hello is placed, or inside one covered whole. A frame outside the
    // frame list (its element in a shadow tree) has no path: there may be no more of them than
    // such elements covered.
    if (registry) {
        std::size_t pathless = 0;
        for (const auto& frame : registry->subframes(state->view.get())) {
            if (frame.path.empty()) {
                pathless++;
                continue;
            }
            // With 0.2 placed, the frame 0.2.1 counts as placed as well. The dot in the comparison
            // keeps 0.21 from passing as a child of 0.2.
            const bool placed = std::any_of(into->placed.begin(), into->placed.end(), [&](const std::string& path) {
                return frame.path == path || frame.path.starts_with(path + ".");
            });
            if (!placed) co_return std::unexpected(std::string(unplacedFrame));
        }
        if (pathless > into->unlisted) co_return std::unexpected(std::string(unplacedFrame));
    }
    co_return std::move(into->masks);
}

// Adds one document's covers, and its frames' in turn; the refusal when a frame has no place.
Task<std::optional<std::string>> PageAgentBridge::placeLevel(JSONValue answer, Level level, int depth,
                                                             std::shared_ptr<Placing> into) {
    auto state = state_;
    // Fields the view cannot blank in the picture are covered where they lie, which their copies
    // do not: drawn elsewhere, they mean no picture.
    const bool unstyled = finite(answer["unstyled"]).value_or(0) > 0;
    if (unstyled && (level.copied || answer["copies"].boolValue() == std::optional<bool>(true)))
        co_return std::string(copiedField);
    // One document that reports this sets it for the whole page; later documents do not clear it.
    if (answer["treeWords"].boolValue() == std::optional<bool>(true)) into->masks.treeWords = true;
    if (answer["blank"]) {
        auto blank = blankOf(answer["blank"]);
        // A list the guard did not write as it does is no place to blank: the fields stay covered,
        // and copies of them cannot be ruled out.
        if (!blank) co_return std::string(copiedField);
        // An entry with both lists empty would blank nothing, so it is left out.
        if (!blank->places.empty() || !blank->generated.empty()) into->masks.blanks.push_back(std::move(*blank));
    }
    if (const JSONValue::Array* boxes = answer["boxes"] ? answer["boxes"]->arrayValue() : nullptr)
        for (const JSONValue& box : *boxes) {
            auto x = finite(box["x"]), y = finite(box["y"]), w = finite(box["w"]), h = finite(box["h"]);
            if (!x || !y || !w || !h || *w <= 0 || *h <= 0) continue;
            // Together with the path this makes a key such as "0.2#7". around() uses the key to
            // find the same field in the answers from before and after the picture.
            const std::string id = box["id"] ? box["id"]->encoded().value_or("") : "";
            // An element around a closed shadow tree that takes typing or focus is covered whole.
            const Masks::Why why = box["closed"].boolValue() == std::optional<bool>(true) ? Masks::Why::unchecked : Masks::Why::secret;
            // The box is in the document's own coordinates; place() brings it into those of the
            // main document.
            into->masks.covers.push_back({why, level.path + "#" + id, level.place(*x, *y, *w, *h)});
        }
    // Frames whose elements stand in open shadow trees, outside the frame list: covered whole.
    if (const JSONValue::Array* unlisted = answer["unlisted"] ? answer["unlisted"]->arrayValue() : nullptr)
        for (const JSONValue& box : *unlisted) {
            auto x = finite(box["x"]), y = finite(box["y"]), w = finite(box["w"]), h = finite(box["h"]);
            // A frame whose position is unknown cannot be covered, so the whole picture is
            // refused.
            if (!x || !y || !w || !h) co_return std::string(unplacedFrame);
            // Counts across all documents. masks() compares the total with the frames that have no
            // path, and the running number keeps the cover keys apart.
            into->unlisted++;
            into->masks.covers.push_back({Masks::Why::unchecked, "unlisted " + level.path + "/" + std::to_string(into->unlisted),
                                          level.place(*x, *y, std::max(0.0, *w), std::max(0.0, *h))});
        }
    const JSONValue::Array* list = answer["frames"] ? answer["frames"]->arrayValue() : nullptr;
    if (!list) co_return std::nullopt;
    PageAgentFrames* registry = frames();
    for (const JSONValue& entry : *list) {
        auto index = finite(entry["index"]);
        // The index becomes part of the frame's path, so it has to be a whole number from 0 up.
        if (!index || *index < 0 || *index != std::floor(*index)) co_return std::string(unplacedFrame);
        const std::string number = std::to_string(static_cast<std::int64_t>(*index));
        // Frame 3 of the main document has the path "3", and frame 0 inside it has "3.0".
        const std::string path = level.path.empty() ? number : level.path + "." + number;
        auto x = finite(entry["x"]), y = finite(entry["y"]), w = finite(entry["w"]), h = finite(entry["h"]);
        if (!x || !y || !w || !h) co_return std::string(unplacedFrame);
        // A negative size would turn the cover inside out, so it becomes 0.
        const PageAgentFrames::Offset drawn = level.place(*x, *y, std::max(0.0, *w), std::max(0.0, *h));
        const std::string key = "frame " + path;
        // Noted before the cases below split, because each of them either covers the frame whole
        // or goes into it, or else refuses the picture.
        into->placed.push_back(path);
        auto frame = registry ? registry->frameAtPath(path, state->view.get()) : std::nullopt;
        // A frame on a site barred from reading is not asked anything. Its cover also accounts for
        // the frames inside it, whose paths begin with its own.
        if (frame && limit(*frame).kind == SiteLimit::Kind::noReading) {
            into->masks.covers.push_back({Masks::Why::barred, key, drawn});
            continue;
        }
        const JSONValue* view = entry["view"].get();
        std::optional<double> vx, vy, vsx, vsy;
        // Says where the frame's viewport starts inside this document and at what scale; a part
        // that is missing stays empty and fails the next check.
        if (view) vx = finite((*view)["x"]), vy = finite((*view)["y"]), vsx = finite((*view)["sx"]), vsy = finite((*view)["sy"]);
        // No script there, a transform not read, too deep: the whole frame, as drawn.
        if (!frame || !vx || !vy || !vsx || !vsy || *vsx <= 0 || *vsy <= 0 || depth + 1 >= maxMaskDepth) {
            into->masks.covers.push_back({Masks::Why::unchecked, key, drawn});
            continue;
        }
        // Passing the document id makes the script refuse when the frame has loaded another page
        // since it was listed.
        auto inner = co_await callOnce("maskPlaces", JSONValue::object({}), framePlacesWait, frame->info, frame->doc);
        // The frame answers only for where it stands now: one that moved in the frame list since is
        // not the one drawn there.
        const std::string* at = inner && !inner->isNavigated() && !inner->errorText() ? inner->value["path"].stringValue() : nullptr;
        if (!at || *at != path) {
            into->masks.covers.push_back({Masks::Why::unchecked, key, drawn});
            continue;
        }
        // Starts from the outer level to inherit the visual viewport offsets; the path, origin,
        // scale and copy mark are replaced below.
        Level next = level;
        next.path = path;
        // Inherited downwards: once a box around an outer frame draws copies, whatever lies in the
        // frames within it is copied too.
        next.copied = level.copied || entry["copies"].boolValue() == std::optional<bool>(true);
        // With an outer origin of 100, an outer scale of 0.5 and a viewport that starts at 40, the
        // inner origin is 120.
        next.x = level.x + level.sx * *vx, next.y = level.y + level.sy * *vy;
        next.sx = level.sx * *vsx, next.sy = level.sy * *vsy;
        // The scale the frame's pixels are drawn at is what its viewport spans here over its own
        // size, whatever the zoom and transforms around it make of it.
        auto vw = finite((*view)["w"]), vh = finite((*view)["h"]);
        auto iw = finite(inner->value["iw"]), ih = finite(inner->value["ih"]);
        // A viewport that spans 300 here and calls itself 600 wide is drawn at 0.5 times the outer
        // scale. If one of the four sizes is missing or zero, the scale from the transform set
        // above stays.
        if (vw && vh && iw && ih && *vw > 0 && *vh > 0 && *iw > 0 && *ih > 0)
            next.sx = level.sx * *vw / *iw, next.sy = level.sy * *vh / *ih;
        // The inner sizes are read above because the answer is moved away here.
        JSONValue innerAnswer = std::move(inner->value);
        auto placing = placeLevel(std::move(innerAnswer), next, depth + 1, into);
        std::optional<std::string> failed = co_await std::move(placing);
        // A refusal anywhere inside ends the whole walk, since the picture as a whole may not be
        // taken.
        if (failed) co_return failed;
    }
    co_return std::nullopt;
}

// Covers for a picture taken between two readings: those from before, those from after and, for a
// cover that moved or changed size, one box spanning both places. The blanks are those from
// before, as they are the ones in force during the picture; unblanked() deals with new ones.
PageAgentBridge::Masks PageAgentBridge::around(const Masks& before, const Masks& after) {
    Masks out = before;
    out.covers.insert(out.covers.end(), after.covers.begin(), after.covers.end());
    out.treeWords = before.treeWords || after.treeWords;
    // Holds pointers into before.covers, which stays unchanged while out grows. With two covers of
    // the same reason and key, the first one is kept.
    std::map<std::pair<Masks::Why, std::string>, const Masks::Cover*> earlier;
    for (const auto& a : before.covers) earlier.emplace(std::make_pair(a.why, a.key), &a);
    for (const auto& b : after.covers) {
        auto found = earlier.find(std::make_pair(b.why, b.key));
        // A cover without an earlier counterpart has no path to span, and it is already in the
        // result.
        if (found == earlier.end()) continue;
        const Masks::Cover& a = *found->second;
        // Both in the picture's own coordinates, which the visual viewport may have moved.
        const double ax = a.at.x - a.at.vvx, ay = a.at.y - a.at.vvy, bx = b.at.x - b.at.vvx, by = b.at.y - b.at.vvy;
        // A field 20 wide that moves from 10 to 50 gets a box from 10 to 70, which also covers the
        // points it passed on a straight way between the two.
        Masks::Cover span = b;
        // The offset of the later reading is added back, since the covers are stored in
        // coordinates that still contain it.
        span.at.x = std::min(ax, bx) + b.at.vvx;
        span.at.y = std::min(ay, by) + b.at.vvy;
        span.at.w = std::max(ax + a.at.w, bx + b.at.w) - std::min(ax, bx);
        span.at.h = std::max(ay + a.at.h, by + b.at.h) - std::min(ay, by);
        // When one of the two covers already equals the span, there is nothing to add.
        if (span != a && span != b) out.covers.push_back(std::move(span));
    }
    return out;
}

// Refuses when the later reading names a place to blank that the earlier one did not, because that
// field was not blanked while the picture was taken. Places that have gone since are no reason to
// refuse.
std::optional<std::string> PageAgentBridge::unblanked(const Masks& before, const Masks& after) {
    using Places = std::vector<std::vector<int>> Masks::Blank::*;
    // The same test runs over both lists; an ordinary place does not count as held because a
    // generated one matches it.
    for (Places places : {&Masks::Blank::places, &Masks::Blank::generated})
        for (const auto& blank : after.blanks)
            for (const auto& place : blank.*places) {
                // The media query has to match as well: a place blanked under one query was not
                // necessarily blanked under another.
                const bool held = std::any_of(before.blanks.begin(), before.blanks.end(), [&](const Masks::Blank& earlier) {
                    return earlier.media == blank.media &&
                           std::find((earlier.*places).begin(), (earlier.*places).end(), place) != (earlier.*places).end();
                });
                if (!held) return std::string(changedField);
            }
    return std::nullopt;
}

// f2e5 gives frame 2 and the local ref e5. A ref that does not fit this form, such as e5, belongs
// to the main frame. A ref that fits but whose frame is gone is stale and carries the message to
// show.
PageAgentBridge::Route PageAgentBridge::route(const std::string& ref) const {
    Route main;
    // f(\d+)(e\d+), the whole ref.
    if (ref.size() < 4 || ref[0] != 'f') return main;
    std::size_t e = ref.find('e', 1);
    if (e == std::string::npos) return main;
    std::string_view number(ref.data() + 1, e - 1);
    std::string_view local(ref.data() + e + 1, ref.size() - e - 1);
    if (!allDigits(number) || !allDigits(local)) return main;
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
    // Digits too many for 64 bits make the conversion fail, and the ref then goes to the main
    // frame like other text that is no frame ref.
    if (ec != std::errc() || end != number.data() + number.size()) return main;
    auto doc = state_->frameDocs.find(n);
    PageAgentFrames* registry = frames();
    if (doc != state_->frameDocs.end() && registry) {
        // The registry must still know the document itself. A frame that has loaded another page
        // has another document, so its old refs do not reach the new page.
        if (auto frame = registry->frame(doc->second)) {
            Route r;
            r.kind = Route::Kind::frame;
            r.frame = *frame;
            r.local = ref.substr(e);
            return r;
        }
    }
    Route stale;
    stale.kind = Route::Kind::stale;
    stale.message = "Ref \"" + ref + "\" is stale: its frame was closed or shows another page. Take a new snapshot and retry.";
    // A frame that went on to a site the user keeps Morvane from says so.
    if (doc != state_->frameDocs.end() && registry)
        if (auto path = state_->framePaths.find(doc->second); path != state_->framePaths.end())
            if (auto now = registry->frameAtPath(path->second, state_->view.get()))
                if (SiteLimit barred = limit(*now); barred.kind != SiteLimit::Kind::none) stale.message = barred.refusal;
    return stale;
}

// The path is written again at each numbering, because a frame can move in the page while its
// document keeps its number. route() uses the last path to see what stands there now.
std::int64_t PageAgentBridge::number(const PageAgentFrames::Frame& frame) {
    state_->framePaths[frame.doc] = frame.path;
    return number(frame.doc);
}

std::int64_t PageAgentBridge::number(const std::string& doc) {
    auto it = state_->frameNumbers.find(doc);
    if (it != state_->frameNumbers.end()) return it->second;
    // Numbers start at 1. Taking the size plus one gives an unused number as long as entries are
    // not removed from the map.
    std::int64_t n = static_cast<std::int64_t>(state_->frameNumbers.size()) + 1;
    state_->frameNumbers.emplace(doc, n);
    state_->frameDocs.emplace(n, doc);
    return n;
}

// For frame 2, "[ref=e5]" becomes "[ref=f2e5]". A ref that is already qualified does not contain
// "[ref=e", so it passes unchanged.
std::string PageAgentBridge::qualify(const std::string& text, std::int64_t frame) {
    static constexpr std::string_view open = "[ref=e";
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::string prefix = "[ref=f" + std::to_string(frame) + "e";
    std::size_t from = 0;
    while (true) {
        std::size_t at = text.find(open, from);
        if (at == std::string::npos) break;
        std::size_t d = at + open.size();
        std::size_t end = d;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) end++;
        // Needs at least one digit and the closing bracket right after the digits; "[ref=e]" and
        // "[ref=e5x]" are left as the page wrote them.
        if (end > d && end < text.size() && text[end] == ']') {
            out.append(text, from, at - from);
            out += prefix;
            out.append(text, d, end - d + 1);
            from = end + 1;
        } else {
            // Copies what was searched so far and goes on right behind the opening, so the scan
            // moves forward even when nothing matched.
            out.append(text, from, d - from);
            from = d;
        }
    }
    out.append(text, from, std::string::npos);
    return out;
}

// Copies the names of refs such as e5 into the shared table, as f2e5 when they come from frame 2.
// Keys of another form and names that are not strings are left out, as the page supplies them.
void PageAgentBridge::gatherNames(const JSONValue& answer, std::optional<std::int64_t> frame, JSONValue::Object& into) {
    const JSONValue::Object* names = answer["names"] ? answer["names"]->objectValue() : nullptr;
    if (!names) return;
    for (const auto& [ref, name] : *names) {
        const std::string* text = name.stringValue();
        if (!text || ref.size() < 2 || ref[0] != 'e' || !allDigits(std::string_view(ref).substr(1))) continue;
        into[frame ? "f" + std::to_string(*frame) + ref : ref] = JSONValue(*text);
    }
}

// The step the other calls go through: one method in one frame, with one outcome. It does no
// routing and no retry and checks no site limit, so the callers must have done that.
Task<PageAgentBridge::Result> PageAgentBridge::callOnce(std::string method, JSONValue arguments,
                                                        std::chrono::milliseconds timeout,
                                                        std::optional<FrameHandle> frame,
                                                        std::optional<std::string> doc,
                                                        std::optional<std::chrono::milliseconds> settleFirst) {
    auto argJSON = arguments.encoded();
    if (!argJSON) co_return std::unexpected(BridgeError{BridgeError::Kind::json, method, 0, argJSON.error().message()});
    auto state = state_;
    // Read before the parts are spawned, so that a load starting right after the call still shows
    // as a change.
    std::uint64_t start = state->generation;
    std::string text = std::move(*argJSON);
    std::string docText = doc.value_or("");
    // The first part to resume decides the outcome. The others are not stopped here and run on
    // until their own wait is over, so they get copies and the shared State, not references to
    // this frame's locals.
    auto outcome = co_await withResumeOnce<Result>([&](Once once) {
        spawn(scriptPart(state, once, method, text, frame, docText, start, settleFirst));
        spawn(watchPart(state, once, start));
        spawn(timeoutPart(once, method, timeout));
    });
    if (!outcome) co_return std::unexpected(BridgeError{BridgeError::Kind::script, method, 0, outcome.error().message});
    co_return std::move(*outcome);
}

// Calls the main frame and tries a second time, after waiting for the load, when the reader was
// not there yet. With both tries and the wait, this can take well over the timeout given.
Task<PageAgentBridge::Result> PageAgentBridge::callMain(std::string method, JSONValue arguments,
                                                        std::chrono::milliseconds timeout) {
    auto first = co_await callOnce(method, arguments, timeout, std::nullopt, std::nullopt);
    auto missing = [](const Result& r) {
        return r && r->errorText() && *r->errorText() == notLoaded;
    };
    // Any other answer, errors and navigations included, is final; a repeat could carry out the
    // same action twice.
    if (!missing(first)) co_return first;
    co_await waitForLoad(loadWait);
    auto second = co_await callOnce(method, std::move(arguments), timeout, std::nullopt, std::nullopt);
    // The reader is still absent on a page that has finished loading, so more waiting would not
    // help. While the page loads, the "still loading" answer is passed on instead.
    if (missing(second) && !state_->isLoading())
        co_return Outcome::error(MobileAgentPageReads::readerMissing);
    co_return second;
}

// The entry for single methods. Snapshot and find have their own paths because they combine
// frames; for the rest, a ref decides which frame is asked.
Task<PageAgentBridge::Result> PageAgentBridge::call(std::string method, JSONValue arguments,
                                                    std::chrono::milliseconds timeout) {
    if (method == "snapshot") co_return co_await snapshot(std::move(arguments), timeout);
    if (method == "find") co_return co_await find(std::move(arguments), timeout);
    if (const std::string* ref = arguments["ref"].stringValue()) {
        Route r = route(*ref);
        switch (r.kind) {
        case Route::Kind::frame: {
            // Reading methods need the site readable; every other one also needs it open to acting.
            const SiteLimit barred = limit(r.frame);
            const bool reads = method == "text" || method == "whoami";
            if (barred.kind == SiteLimit::Kind::noReading || (barred.kind == SiteLimit::Kind::noActing && !reads))
                co_return Outcome::error(barred.refusal);
            // The reader inside the frame knows its elements by local refs, so f2e5 is sent as e5.
            // The document id goes along, so a page loaded meanwhile refuses it.
            JSONValue local = arguments;
            local.set("ref", JSONValue(r.local));
            co_return co_await callOnce(std::move(method), std::move(local), timeout, r.frame.info, r.frame.doc);
        }
        case Route::Kind::stale:
            co_return Outcome::error(r.message);
        case Route::Kind::main:
            break;
        }
    }
    co_return co_await callMain(std::move(method), std::move(arguments), timeout);
}

// Returns in the same way whether the load ended or the time ran out, so a caller that cares has
// to ask isLoading() itself.
Task<void> PageAgentBridge::waitForLoad(std::chrono::milliseconds timeout) {
    auto state = state_;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // A load a step has just set off may not show as loading yet.
    if (!co_await sleepFor(loadShowWait)) co_return;
    while (state->isLoading() && std::chrono::steady_clock::now() < deadline)
        if (!co_await sleepFor(std::chrono::milliseconds(100))) co_return;
}

// Waits until the load is over, then lets the page settle, and starts over when a new load began
// meanwhile. The timeout bounds the whole, while cap bounds one settling round.
Task<void> PageAgentBridge::waitUntilSettled(std::chrono::milliseconds timeout, std::chrono::milliseconds cap) {
    auto state = state_;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        while (state->isLoading() && std::chrono::steady_clock::now() < deadline)
            if (!co_await sleepFor(std::chrono::milliseconds(100))) co_return;
        // What the load wait left over. When nothing is left, the function returns without asking
        // the page.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0)) co_return;
        std::uint64_t start = state->generation;
        auto settled = co_await withResumeOnce<bool>([&](Settled once) {
            spawn(settleScriptPart(state, once, start, cap));
            // With 300 ms left and a cap of 1000 ms the timer ends the round after 300 ms,
            // although the script was told 1000.
            spawn(settleTimerPart(once, std::min(left, cap)));
        });
        if (!settled) co_return;  // cancelled
        // The same load count and no load running mean that the round was spent on the document
        // now shown. Otherwise the loop waits for the new one.
        if (state->generation == start && !state->isLoading()) co_return;
    }
}

Task<void> PageAgentBridge::reveal(PageAgentFrames::Frame frame) {
    auto state = state_;
    PageAgentFrames* registry = frames();
    if (!registry) co_return;
    // The page may have removed frames before this one since it said hello: take its path as the
    // frame tree is now.
    co_await registry->refresh(state->view.get());
    // When the registry no longer knows the document, the frame keeps the path it came with.
    if (auto now = registry->frame(frame.doc)) frame = std::move(*now);
    co_await registry->offset(frame.path, state->view.get(), true);
}

// Replaces each placeholder line with the outline of the frame it names, at the placeholder's
// indent, or with a note that says why there is none. Nested frames go through the same function,
// one depth further.
Task<std::string> PageAgentBridge::fillFrames(std::string tree, JSONValue arguments, int depth,
                                              std::shared_ptr<JSONValue::Object> names) {
    if (tree.find("@frame ") == std::string::npos) co_return tree;
    auto state = state_;
    PageAgentFrames* registry = frames();
    // One refresh serves all placeholders of this outline, and none is made when no line turns out
    // to be a placeholder.
    bool refreshed = false;
    std::vector<std::string> out;
    for (auto& line : splitLines(tree)) {
        auto place = placeholder(line);
        if (!place) {
            out.push_back(std::move(line));
            continue;
        }
        if (registry && !refreshed) {
            co_await registry->refresh(state->view.get());
            refreshed = true;
        }
        std::string label = labelText(place->label);
        bool filled = false;
        // The first outline is depth 0, so five levels of frames are filled in; a deeper
        // placeholder gets the note that the frame can't be read.
        if (depth <= 4 && registry) {
            auto frame = registry->frameAtPath(place->path, state->view.get());
            const SiteLimit barred = frame ? limit(*frame) : SiteLimit{};
            if (barred.kind == SiteLimit::Kind::noReading) {
                // One line, and nothing from inside: no words, refs or names.
                out.push_back(place->indent + "- note: this frame (" + label + ") shows " + barred.site +
                              ", which the user keeps Morvane out of; nothing in it is read");
                continue;
            }
            // Reading is allowed here, so the note is added and the frame's outline still follows.
            if (barred.kind == SiteLimit::Kind::noActing)
                out.push_back(place->indent + "- note: this frame shows " + barred.site +
                              ", where the user doesn't let Morvane click or type");
            if (frame) {
                JSONValue args = arguments;
                args.set("waitMs", JSONValue(600));
                // A fixed limit per frame, whatever the caller's timeout. The frames are read in
                // turn, so several slow ones add up.
                auto answer = co_await callOnce("snapshot", std::move(args), std::chrono::seconds(10), frame->info, frame->doc);
                // Stays null after a timeout, an error or a navigation, and the line then ends in
                // the note below.
                const std::string* sub = answer && !answer->isNavigated() ? answer->value["tree"].stringValue() : nullptr;
                if (sub) {
                    // The frame gets its number here, at the latest before its refs are shown, so
                    // that route() can find the document again.
                    std::int64_t n = number(*frame);
                    if (names) gatherNames(answer->value, n, *names);
                    // This frame's refs are qualified before the inner placeholders are filled, so
                    // the number goes to its own elements. Frames further in are qualified with
                    // their own numbers in the next call.
                    std::string inner = co_await fillFrames(qualify(*sub, n), arguments, depth + 1, names);
                    if (isBlank(inner)) {
                        out.push_back(place->indent + "- note: this frame (" + label + ") shows nothing to read yet");
                    } else {
                        for (auto& l : splitLines(inner)) out.push_back(place->indent + l);
                    }
                    filled = true;
                }
            }
        }
        if (!filled)
            out.push_back(place->indent + "- note: this frame (" + label +
                          ") can't be read: Morvane can't reach into it. "
                          "A screenshot shows it; if a step there is needed, ask the user to do it.");
    }
    co_return joinLines(out);
}

// With a frame ref, the frame's reader takes the snapshot and its nested frames are filled in.
// Otherwise the main frame is read, and a main-frame ref stays in the arguments.
Task<PageAgentBridge::Result> PageAgentBridge::snapshot(JSONValue arguments, std::chrono::milliseconds timeout) {
    if (const std::string* ref = arguments["ref"].stringValue()) {
        Route r = route(*ref);
        if (r.kind == Route::Kind::stale) co_return Outcome::error(r.message);
        if (r.kind == Route::Kind::frame) {
            if (SiteLimit barred = limit(r.frame); barred.kind == SiteLimit::Kind::noReading)
                co_return Outcome::error(barred.refusal);
            JSONValue local = arguments;
            local.set("ref", JSONValue(r.local));
            auto answer = co_await callOnce("snapshot", std::move(local), timeout, r.frame.info, r.frame.doc);
            if (!answer || answer->isNavigated()) co_return answer;
            const std::string* tree = answer->value["tree"].stringValue();
            // An answer without an outline, such as an error, is passed on untouched.
            if (!tree) co_return answer;
            std::int64_t n = number(r.frame);
            auto names = std::make_shared<JSONValue::Object>();
            gatherNames(answer->value, n, *names);
            // The nested frames get the arguments without the ref: it belongs to this frame's
            // document and theirs would not know it.
            std::string filled = co_await fillFrames(qualify(*tree, n), without(arguments, "ref"), 0, names);
            answer->value.set("tree", JSONValue(std::move(filled)));
            // Replaces the page's own names by the table with qualified refs, which by now also
            // holds those of the nested frames.
            answer->value.set("names", JSONValue(std::move(*names)));
            co_return answer;
        }
    }
    auto answer = co_await callMain("snapshot", arguments, timeout);
    co_return co_await withFrames(std::move(answer), std::move(arguments));
}

// A main-frame snapshot answer with its frames' outlines filled in.
Task<PageAgentBridge::Result> PageAgentBridge::withFrames(Result answer, JSONValue arguments) {
    if (!answer || answer->isNavigated()) co_return answer;
    const std::string* tree = answer->value["tree"].stringValue();
    if (!tree) co_return answer;
    auto names = std::make_shared<JSONValue::Object>();
    // Refs of the main frame stay unqualified, hence no number.
    gatherNames(answer->value, std::nullopt, *names);
    std::string filled = co_await fillFrames(*tree, without(arguments, "ref"), 0, names);
    answer->value.set("tree", JSONValue(std::move(filled)));
    answer->value.set("names", JSONValue(std::move(*names)));
    co_return answer;
}

// Settles the page and reads it in one evaluation. Nothing means that this shortcut does not apply
// and the caller has to take the ordinary way; a value is final, even when it is a timeout.
Task<std::optional<PageAgentBridge::Result>> PageAgentBridge::settledSnapshot(JSONValue arguments,
                                                                               std::chrono::milliseconds timeout,
                                                                               std::chrono::milliseconds cap) {
    auto state = state_;
    if (const std::string* ref = arguments["ref"].stringValue(); ref && route(*ref).kind != Route::Kind::main)
        co_return std::nullopt;
    // A document that is still loading is about to be replaced or to change, so there is no point
    // in settling it.
    if (state->isLoading()) co_return std::nullopt;
    const std::uint64_t start = state->generation;
    // The script first settles for up to the cap and then reads, so both are added: a timeout of
    // 10 s with a cap of 1 s gives the call 11 s.
    auto calling = callOnce("snapshot", arguments, timeout + cap, std::nullopt, std::nullopt, cap);
    Result answer = co_await std::move(calling);
    if (!answer) {
        // The read itself took too long: asking again would only wait as long once more.
        if (answer.error().kind != BridgeError::Kind::timeout) co_return std::nullopt;
        co_return std::optional<Result>(std::move(answer));
    }
    const std::string* error = answer->errorText();
    // Each of these means that the page read is not, or may soon not be, the page shown, or that
    // it had no reader.
    if (answer->isNavigated() || answer->value["leaving"] || (error && *error == notLoaded) ||
        state->generation != start || state->isLoading())
        co_return std::nullopt;
    auto filling = withFrames(std::move(answer), std::move(arguments));
    Result filled = co_await std::move(filling);
    co_return std::optional<Result>(std::move(filled));
}

// Searches the main frame and then the subframes that may be read, and lists all matches together.
// Trouble in the main frame ends the search, while a subframe that fails is left out.
Task<PageAgentBridge::Result> PageAgentBridge::find(JSONValue arguments, std::chrono::milliseconds timeout) {
    auto main = co_await callMain("find", arguments, timeout);
    if (!main || main->isNavigated()) co_return main;
    PageAgentFrames* registry = frames();
    auto state = state_;
    if (!registry || registry->subframes(state->view.get()).empty()) co_return main;
    co_await registry->refresh(state->view.get());
    std::vector<std::string> matches;
    // The reader's text for no result is dropped, so that it does not appear among the matches of
    // other frames.
    if (const std::string* m = main->value["matches"].stringValue(); m && *m != "No matches.") matches.push_back(*m);
    for (const auto& frame : registry->subframes(state->view.get())) {
        if (limit(frame).kind == SiteLimit::Kind::noReading) continue;
        // Eight seconds for each frame, one after the other and apart from the caller's timeout.
        auto answer = co_await callOnce("find", arguments, std::chrono::seconds(8), frame.info, frame.doc);
        if (!answer || answer->isNavigated()) continue;
        const std::string* m = answer->value["matches"].stringValue();
        // A frame is numbered here only when it has matches to show, and the number makes their
        // refs usable in later calls.
        if (m && *m != "No matches.") matches.push_back(qualify(*m, number(frame)));
    }
    co_return Outcome::result(
        JSONValue::object({{"matches", JSONValue(matches.empty() ? std::string("No matches.") : joinLines(matches))}}));
}

// Joins neighbouring steps for the same frame, keeping their order. Steps on e1, e2, f1e3, one
// without a ref and e4 give three groups, which start at 0, 2 and 4.
std::vector<PageAgentBridge::ActGroup> PageAgentBridge::groups(const std::vector<JSONValue>& steps) const {
    std::vector<ActGroup> out;
    auto sameFrame = [](const Route& a, const Route& b) {
        // Compares documents, not places in the page, because refs belong to a document.
        return a.kind == Route::Kind::frame && b.kind == Route::Kind::frame && a.frame.doc == b.frame.doc;
    };
    for (std::size_t i = 0; i < steps.size(); i++) {
        JSONValue step = steps[i];
        // Stays empty for a step without a ref, such as a key press, which then joins the group
        // before it.
        std::optional<Route> target;
        if (step.isObject()) {
            const std::string* ref = step["ref"].stringValue();
            // Kept as the caller wrote it, for the message; the step itself may be rewritten to
            // the local ref just below.
            std::string refAsWritten = ref ? *ref : "?";
            if (ref) {
                Route r = route(*ref);
                if (r.kind == Route::Kind::frame) step.set("ref", JSONValue(r.local));
                target = r;
            }
            if (const std::string* toRef = step["to"].stringValue()) {
                std::string toAsWritten = *toRef;
                Route to = route(toAsWritten);
                std::string message =
                    "Can't drag between frames: " + refAsWritten + " and " + toAsWritten + " are in different frames.";
                // A drag across frames cannot be run by one frame's script. Marking it stale gives
                // it a group of its own, which act() reports as a failed step and stops at.
                auto makeStale = [&] {
                    Route s;
                    s.kind = Route::Kind::stale;
                    s.message = message;
                    target = s;
                };
                if (to.kind == Route::Kind::frame) {
                    // Both ends lie in the same document, so the end point can be sent as a local
                    // ref as well.
                    if (target && sameFrame(*target, to)) step.set("to", JSONValue(to.local));
                    else makeStale();
                } else if (to.kind == Route::Kind::main) {
                    if (target && target->kind == Route::Kind::frame) makeStale();
                }
            }
        }
        bool joined = false;
        // Nothing joins a stale group: it holds the message for one step and is not sent to a
        // page.
        if (!out.empty() && out.back().target.kind != Route::Kind::stale) {
            ActGroup& last = out.back();
            if (!target) joined = true;
            else if (target->kind == Route::Kind::main && last.target.kind == Route::Kind::main) joined = true;
            else if (sameFrame(*target, last.target)) joined = true;
            if (joined) last.actions.push_back(std::move(step));
        }
        if (!joined) {
            ActGroup group;
            group.target = target ? *target : Route{};
            // The index in the caller's list. act() adds it to the page's own count, which starts
            // at 0 in each group.
            group.start = i;
            group.actions.push_back(std::move(step));
            out.push_back(std::move(group));
        }
    }
    return out;
}

namespace {
// The address of the first load a view makes while it is watched, as it first asked for it.
struct LoadWatch {
    WebKitWebView* view = nullptr;
    gulong handler = 0;
    // Set once, by the first load that redirects or commits; later loads leave it alone.
    std::optional<std::string> begun;
    explicit LoadWatch(WebKitWebView* watched) : view(watched) {
        if (!view) return;
        // Keeps the view alive until the destructor has disconnected the handler.
        g_object_ref(view);
        // The handler gets this object's address, so the watch must not be copied or moved while
        // it is connected.
        handler = g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer data) {
            auto* watch = static_cast<LoadWatch*>(data);
            WebKitWebResource* resource = webkit_web_view_get_main_resource(v);
            const char* uri = resource ? webkit_web_resource_get_uri(resource) : nullptr;
            // The main resource is the load's first request until the load commits or is redirected.
            if ((event == WEBKIT_LOAD_REDIRECTED || event == WEBKIT_LOAD_COMMITTED) && !watch->begun && uri) watch->begun = uri;
        }), this);
    }
    ~LoadWatch() {
        if (!view) return;
        g_signal_handler_disconnect(view, handler);
        g_object_unref(view);
    }
    LoadWatch(const LoadWatch&) = delete;
    LoadWatch& operator=(const LoadWatch&) = delete;
};
}  // namespace

// Runs the steps group by group until one fails, carries a note or navigates, then works out
// whether the page went on. Without submits no send hold is set up; 0 sets one up with nothing
// approved, and more than 0 means the action is approved.
Task<std::expected<PageAgentBridge::ActOutcome, PageAgentBridge::BridgeError>> PageAgentBridge::act(
    std::vector<JSONValue> steps, std::chrono::milliseconds timeout, std::optional<std::int64_t> submits) {
    auto state = state_;
    std::int64_t submitted = 0;
    WebKitWebView* view = state->view.get();
    // The load count and the address are read before any step runs; the end of the function
    // compares with them to see whether the page moved.
    std::uint64_t generation = state->generation;
    std::optional<std::string> startURL = currentURL(view);
    JSONValue::Array results, popups;
    std::optional<JSONValue> last;
    bool navigating = false;
    ActOutcome outcome;

    // Frames may have gone on to other pages since the snapshot: refs are routed as they are now.
    const bool framed = std::any_of(steps.begin(), steps.end(), [](const JSONValue& step) {
        const std::string* ref = step["ref"].stringValue();
        return ref && ref->starts_with('f');
    });
    if (PageAgentFrames* registry = frames(); registry && framed) co_await registry->refresh(view);

    // In Ask first mode nothing the steps set off sends without an approval, through the steps'
    // settle too; the gate's count of what went is what the act spent.
    std::unique_ptr<PageSendHold> hold;
    if (submits) {
        std::vector<std::string> sites;
        if (startURL)
            if (auto url = URL::parse(*startURL); url && url->host() && !url->host()->empty()) sites.push_back(siteKey(*url->host()));
        if (PageAgentFrames* registry = frames())
            for (const auto& frame : registry->subframes(view))
                if (!frame.host.empty()) sites.push_back(siteKey(frame.host));
        hold = std::make_unique<PageSendHold>(view, *submits, std::move(sites));
        // The hold has to be in force before the first step, because that step may already send
        // something.
        co_await hold->begin();
    }
    // Without an approval the watch gets no view and does nothing.
    LoadWatch loads(submits && *submits > 0 ? view : nullptr);
    // The hold stays on after the act answers, over the documents the tab goes on to, until the
    // user takes the page back: a page's retry, its timers and its next document still carry what
    // the steps set off. So it does when the act was stopped.
    auto released = [&]() -> Task<void> {
        // Also covers acts without submits, so the exits below can call this without checking.
        if (!hold) co_return;
        auto ending = PageSendHold::stay(std::move(hold));
        PageSendHold::Held held = co_await std::move(ending);
        // The gate counts what went; a form the steps sent that it refused is not among it.
        if (held.reachedGate) submitted = held.sent;
        outcome.unknown = !held.reachedGate;
        outcome.spent = std::move(held.spent);
        outcome.held = std::move(held.held);
        outcome.stopped = std::move(held.stopped);
        outcome.elsewhere = std::move(held.elsewhere);
        outcome.retried = std::move(held.retried);
    };

    // Adds a failed result in the same form as the page's own, with the step's index in the
    // caller's list.
    auto record = [&](std::size_t start, std::string message) {
        results.push_back(JSONValue::object(
            {{"i", JSONValue(start)}, {"ok", JSONValue(false)}, {"error", JSONValue(std::move(message))}}));
    };

    // The groups are formed once, before the first of them runs. A frame that loads another page
    // in the meantime is caught by the document id sent with the call.
    for (auto& group : groups(steps)) {
        if (group.target.kind == Route::Kind::stale) {
            record(group.start, group.target.message);
            break;
        }
        // Acting needs a frame without any limit, so a site that may only be read is refused here
        // too.
        if (group.target.kind == Route::Kind::frame)
            if (SiteLimit barred = limit(group.target.frame); barred.kind != SiteLimit::Kind::none) {
                record(group.start, barred.refusal);
                break;
            }
        JSONValue args = JSONValue::object({{"actions", JSONValue(JSONValue::Array(group.actions))}});
        // Lives to the end of this turn of the loop, so the token is open while the page's script
        // runs and closed before the next group.
        PaintToken paint{PagePaintCheck::open(view)};
        args.set("paint", JSONValue(paint.token));
        // Whether the action is approved: no submission spends it.
        const std::int64_t allowed = submits && *submits > 0 ? 1 : 0;
        // The script is told about submissions only when the caller set a limit.
        if (submits) args.set("submits", JSONValue(allowed));
        Result answer;
        if (group.target.kind == Route::Kind::frame) {
            // The frame is brought up before the sight token is opened, since the script is going
            // to check whether its targets can be seen.
            co_await reveal(group.target.frame);
            // The frame's script checks with the documents around it that the user sees each target.
            SightToken sight{PageAgentFrames::openSight(view, group.target.frame.doc)};
            args.set("sight", JSONValue(sight.token));
            answer = co_await callOnce("act", std::move(args), timeout, group.target.frame.info, group.target.frame.doc);
        } else {
            answer = co_await callMain("act", std::move(args), timeout);
        }
        if (!answer) {
            // The hold is handed over on this exit too, as the steps may already have set
            // something off.
            co_await released();
            co_return std::unexpected(answer.error());
        }
        if (answer->isNavigated()) {
            // The page left before it could report what it sent, so an approved submission is
            // counted as made.
            submitted += allowed;
            navigating = true;
            break;
        }
        const JSONValue& v = answer->value;
        last = v;
        // Takes the page's own count, with a missing one as 0 and a negative one raised to 0.
        if (submits && allowed) submitted += std::max<std::int64_t>(0, static_cast<std::int64_t>(v["submitted"].numberValue().value_or(0)));
        if (const std::string* error = v["error"].stringValue()) {
            record(group.start, *error);
            break;
        }
        bool stop = false;
        if (const auto* list = v["results"].get() ? v["results"]->arrayValue() : nullptr) {
            for (const auto& entry : *list) {
                if (!entry.isObject()) continue;
                JSONValue copy = entry;
                // The page counts within its group: its step 1 in a group that starts at 2 is step
                // 3 for the caller.
                if (auto i = entry["i"].numberValue()) copy.set("i", JSONValue(*i + static_cast<double>(group.start)));
                // A note ends the run as a failure does. The loop still goes on, so the remaining
                // results of this answer are kept.
                if (entry["ok"].boolValue() == std::optional<bool>(false) || entry["note"]) stop = true;
                results.push_back(std::move(copy));
            }
        }
        if (const auto* list = v["popups"].get() ? v["popups"]->arrayValue() : nullptr)
            for (const auto& p : *list) popups.push_back(p);
        if (v["navigating"].boolValue() == std::optional<bool>(true)) {
            navigating = true;
            break;
        }
        // Later groups were planned for a page on which this step worked, so they are not started.
        if (stop) break;
    }

    // When the first group navigates without an answer there is nothing to tell, and
    // outcome.result stays empty.
    if (!results.empty() || last) {
        JSONValue result = JSONValue::object({{"results", JSONValue(std::move(results))}, {"popups", JSONValue(std::move(popups))}});
        if (navigating) result.set("navigating", JSONValue(true));
        if (last && last->isObject()) {
            if (auto url = (*last)["url"]) result.set("url", *url);
            if (auto title = (*last)["title"]) result.set("title", *title);
        }
        outcome.result = std::move(result);
    }
    auto finished = [&](bool navigated) -> Task<ActOutcome> {
        // Must come first, because the test below reads the held and elsewhere lists that this
        // call fills.
        co_await released();
        // A submission refused at its navigation leaves the page where it was.
        if (navigated && (!outcome.held.empty() || !outcome.elsewhere.empty()) && state->generation == generation && currentURL(view) == startURL)
            navigated = false;
        outcome.navigated = navigated;
        outcome.submitted = submitted;
        if (navigated) outcome.loadBegun = loads.begun;
        // Read after the wait, so after a navigation it is normally the new page's address.
        outcome.url = currentURL(view);
        // Moves the outcome out, so this may run once per act; both uses below return right after
        // it.
        co_return std::move(outcome);
    };
    if (navigating) {
        co_await waitForLoad(loadWait);
        co_return co_await finished(true);
    }
    // A submission refused in Ask first mode sent nothing, so nothing navigates from it: only the
    // steps before it may still lead somewhere (those after it did not run).
    std::vector<JSONValue> ran = steps;
    if (submits)
        if (const JSONValue::Array* list = outcome.result && (*outcome.result)["results"] ? (*outcome.result)["results"]->arrayValue() : nullptr)
            for (const auto& entry : *list) {
                const std::string* error = entry["error"].stringValue();
                const auto i = entry["i"].numberValue();
                // The refusal is known by these words in its text, so the wording in the page's
                // script has to keep them.
                if (!error || !i || error->find("in Ask first mode") == std::string::npos) continue;
                // A refusal at index 2 leaves steps 0 and 1 to be judged. The index comes from the
                // page, so it is held between 0 and the number of steps.
                ran.resize(std::min(ran.size(), static_cast<std::size_t>(std::max(0.0, *i))));
                break;
            }
    // A click's load can start after its answer has arrived, so the page is watched a little
    // longer. Steps that cannot navigate skip this and return at once.
    if (mayNavigate(ran)) {
        auto deadline = std::chrono::steady_clock::now() + lateNavigationWindow;
        while (std::chrono::steady_clock::now() < deadline) {
            // The address is compared as well, so a page that changes it without a counted load is
            // also noticed.
            if (state->generation != generation || currentURL(view) != startURL) {
                co_await waitForLoad(loadWait);
                co_return co_await finished(true);
            }
            // A form post the view refused was the navigation the step set off.
            if (hold && hold->refusedAPost()) break;
            co_await sleepFor(std::chrono::milliseconds(100));
        }
    }
    // No load and no new address were seen in time, so the act ends on the page where it began.
    co_return co_await finished(false);
}

}  // namespace morvane
