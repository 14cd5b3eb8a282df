/*
 * Runs one piece of script in a web view's main frame under a request guard, and reports how it
 * ended together with the requests sent, blocked and refused. A run goes through fixed stages:
 * switch on the site's rule list, begin a send hold if there is a budget, make sure the guard is
 * present, read its counts, evaluate against a deadline, read the counts again, then undo the hold
 * and the rule list. In the isolated worlds the counts are the difference between the two
 * readings; in the page's own world they come from the script's JSON answer. Compiled lists and
 * per-tab run counts sit in unlocked process-wide maps, so runs must share one thread.
 */
#include "MorvaneKit/Browser/PageScriptRunner.h"

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Browser/ContentRuleStore.h"
#include "MorvaneKit/Browser/PageAgentSources.h"

namespace morvane {

namespace {
// Must match the last line of the guard source character for character, since guardText finds it
// by plain search. If the source's closing call is reworded, the mode and token are no longer
// filled in.
constexpr std::string_view marker = "})(MODE, TOKEN);";

// The text is filled in once here, so a script already added keeps its mode and token for as long
// as the manager holds it.
void addGuard(WebKitUserContentManager* manager, const char* world, const char* mode) {
    std::string text = PageScriptRunner::guardText(PageScriptRunner::guardSource(), mode, PageScriptRunner::token());
    WebKitUserScript* script = webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                                                nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    // The manager keeps a reference of its own, so this drops only the one made by the constructor
    // above.
    webkit_user_script_unref(script);
}
}  // namespace

// Copies the source piece by piece, putting the replacement wherever the marker stood; with mode
// "count" that is })("count", "<token>");. Mode and token go between quotes unescaped, so neither
// may hold a quote, a backslash or a line break. The search runs over the source and not the
// output, so replaced text is never scanned again.
std::string PageScriptRunner::guardText(const std::string& source, const std::string& mode, const std::string& token) {
    std::string replacement = "})(\"" + mode + "\", \"" + token + "\");";
    std::string out;
    out.reserve(source.size() + 64);
    std::size_t from = 0;
    while (true) {
        std::size_t at = source.find(marker, from);
        if (at == std::string::npos) break;
        out.append(source, from, at - from);
        out += replacement;
        from = at + marker.size();
    }
    // Copies what follows the last marker, or the whole source when there was none.
    out.append(source, from, std::string::npos);
    return out;
}

const std::string& PageScriptRunner::guardSource() { return PageAgentSources::scriptGuard(); }

// Built on first use and then fixed. A value made afresh on each call would not match the guards
// already installed, and guardCall could no longer speak to them.
const std::string& PageScriptRunner::token() {
    static const std::string value = UUID::random().string();
    return value;
}

// The name is pasted in as a method name, so pass only fixed words: "begin" gives s.begin(t). The
// t is the argument guardCall supplies. A frame without the guard answers null, which countsOf
// reads as zeros.
std::string PageScriptRunner::countsScript(const std::string& which) {
    return "const s = window.__morvaneScriptState; return s ? s." + which + "(t) : null;";
}

// Call it once per manager: nothing here looks for an earlier install, so a second call adds both
// scripts again. Scripts added at document start take effect with the next document, which is why
// run also checks for the guard itself.
void PageScriptRunner::install(WebKitUserContentManager* manager) {
    if (!manager) return;
    addGuard(manager, guardedWorld, "block");
    addGuard(manager, openWorld, "count");
}

}  // namespace morvane

// Running a script.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/SiteKey.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Browser/PageSendHold.h"
#include "MorvaneKit/Platform/Deadline.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/GioAsync.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

namespace {

using Outcome = MobilePageScripts::Outcome;

// A compiled rule list is a boxed value with a count of its own, not a GObject.
class FilterRef {
public:
    FilterRef() = default;
    // Takes over a reference the caller already owns and adds none. A borrowed pointer passed here
    // would be released once too often.
    static FilterRef adopt(WebKitUserContentFilter* filter) { return FilterRef(filter); }
    FilterRef(const FilterRef& other) : filter_(other.filter_ ? webkit_user_content_filter_ref(other.filter_) : nullptr) {}
    FilterRef(FilterRef&& other) noexcept : filter_(std::exchange(other.filter_, nullptr)) {}
    // Taking the argument by value serves both copy and move assignment. The old filter leaves in
    // the parameter and is released when that goes out of scope, so self-assignment works too.
    FilterRef& operator=(FilterRef other) noexcept {
        std::swap(filter_, other.filter_);
        return *this;
    }
    ~FilterRef() {
        if (filter_) webkit_user_content_filter_unref(filter_);
    }
    WebKitUserContentFilter* get() const { return filter_; }
    explicit operator bool() const { return filter_ != nullptr; }

private:
    explicit FilterRef(WebKitUserContentFilter* filter) : filter_(filter) {}
    WebKitUserContentFilter* filter_ = nullptr;
};

// Lists already compiled, keyed by site. Nothing erases an entry, so each site is normally
// compiled once per process.
std::map<std::string, FilterRef>& compiled() {
    static std::map<std::string, FilterRef> lists;
    return lists;
}

// How many runs currently rely on the rule list, by tabKey. An entry is erased when its last run
// ends, so a missing entry means none.
std::map<std::string, int>& onTab() {
    static std::map<std::string, int> counts;
    return counts;
}

std::string tabKey(WebKitUserContentManager* manager, const std::string& site) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(manager)) + "|" + site;
}

// Answers from the map when it can; otherwise saves the site's rules in the content filter store,
// which compiles them. An empty FilterRef means the save failed.
Task<FilterRef> ruleList(std::string site) {
    if (auto found = compiled().find(site); found != compiled().end()) co_return found->second;
    const std::string json = MobilePageScripts::whileRunningRules(site);
    const std::string id = MobilePageScripts::whileRunningRulesID(site);
    GBytes* source = g_bytes_new(json.data(), json.size());
    WebKitUserContentFilterStore* store = contentRuleStore();
    // Points into id, which lives in the coroutine's frame and so outlasts the suspension below. A
    // temporary string here would leave the save with a dangling name.
    const char* identifier = id.c_str();
    auto start = [store, identifier, source](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        webkit_user_content_filter_store_save(store, identifier, source, c, cb, data);
    };
    auto finish = [store](GAsyncResult* result, GError** error) {
        return webkit_user_content_filter_store_save_finish(store, result, error);
    };
    auto saving = gioAsync(start, finish);
    auto saved = co_await std::move(saving);
    g_bytes_unref(source);
    // A failure is not remembered, so the next run on this site tries to compile again.
    if (!saved || !*saved) co_return FilterRef();
    auto list = FilterRef::adopt(*saved);
    compiled()[site] = list;
    co_return list;
}

// What one run needs to switch its rules off again. It holds the manager and the list by reference
// count, so both outlive the suspensions in between, and keeps the key so that a page that has
// moved on since does not change which count goes down.
struct Rules {
    GObjectRef<WebKitUserContentManager> manager;
    FilterRef list;
    std::string key;
};

// Gives nullopt when there is no site, no manager or no compiled list. The run then goes on
// without a rule list, and rulesOff has nothing to undo.
Task<std::optional<Rules>> rulesOn(WebKitWebView* view, std::string site) {
    if (site.empty()) co_return std::nullopt;
    auto manager = GObjectRef<WebKitUserContentManager>::retain(webkit_web_view_get_user_content_manager(view));
    if (!manager) co_return std::nullopt;
    auto list = co_await ruleList(site);
    if (!list) co_return std::nullopt;
    const std::string key = tabKey(manager.get(), site);
    // Only the first run on this key adds the filter. Two overlapping runs take the count 0, 1, 2
    // with one add, and the way back removes it only at 0. The test, the add and the increment
    // have no suspension between them, so another run cannot slip in halfway.
    if (onTab()[key] <= 0) webkit_user_content_manager_add_filter(manager.get(), list.get());
    onTab()[key] += 1;
    co_return Rules{manager, list, key};
}

// Call it exactly once for each result of rulesOn. A skipped call leaves the count too high and
// the filter on the tab; an extra one takes the filter from a run still going.
void rulesOff(const std::optional<Rules>& rules) {
    if (!rules) return;
    auto entry = onTab().find(rules->key);
    // A missing entry is treated as a count of 1, so the filter is removed in that case as well.
    const int left = (entry == onTab().end() ? 1 : entry->second) - 1;
    if (left > 0) {
        entry->second = left;
        return;
    }
    if (entry != onTab().end()) onTab().erase(entry);
    webkit_user_content_manager_remove_filter(rules->manager.get(), rules->list.get());
}

// Reads a count leniently: no number, or one out of range, gives 0. The bound lies just under 2^53
// (about 9.007e15), so whole numbers within it are exact as doubles and the cast cannot overflow.
// Fractions are cut towards zero, 2.7 becoming 2.
std::int64_t count(const JSONValue& object, std::string_view key) {
    auto number = object[key].numberValue();
    if (!number || !std::isfinite(*number) || std::abs(*number) > 9.0e15) return 0;
    return std::int64_t(*number);
}

struct Counts {
    std::int64_t sent = 0, blocked = 0, refused = 0;
};

// No answer, text that is not JSON and JSON that is not an object all give zeros, including the
// "null" sent back when the guard is absent. A caller cannot tell these from a guard that counted
// nothing.
Counts countsOf(const std::optional<std::string>& answer) {
    auto parsed = answer ? JSONValue::parse(*answer) : std::unexpected(JSONError{});
    if (!parsed || !parsed->isObject()) return {};
    return {count(*parsed, "sent"), count(*parsed, "blocked"), count(*parsed, "refused")};
}

// Recognises the cases by fragments of the message, so it depends on their exact wording; an error
// worded otherwise passes through unchanged.
std::string failureText(const ScriptCallError& error) {
    // The engine's words, or the extension's, for a promise nothing can settle any more.
    if (error.message.find("no longer reachable") != std::string::npos ||
        error.message.find("went away before answering") != std::string::npos)
        return "The script awaited something that can never finish, so it ended without a result.";
    return error.message;
}

// One of the guard's texts, its object answer handed back as JSON text.
Task<std::optional<std::string>> guardCall(WebKitWebView* view, std::string world, std::string text) {
    // The inner function lets the text use return while the outer body still gets to stringify the
    // result, as only strings come back from evaluate. A true thus arrives as the text "true",
    // which is what the presence check in run compares with.
    std::string body = "const answer = await (async () => {\n" + text + "\n})();\nreturn JSON.stringify(answer);";
    // The token crosses as the argument t and never becomes part of the script's source.
    PageScriptCall::Arguments arguments{{"t", PageScriptRunner::token()}};
    auto calling = PageScriptCall::evaluate(view, PageScriptCall::mainFrame(view), std::move(world), std::move(body),
                                            std::move(arguments));
    auto called = co_await std::move(calling);
    // A failed call and an answer that was no string both end as nullopt.
    if (!called) co_return std::nullopt;
    co_return *called;
}

}  // namespace

// The code sits on lines of its own, so a trailing // comment in it cannot swallow the closing
// brackets. The value is stringified twice, once alone and once inside the envelope: returning 5
// gives {"ok":true,"json":"5"}. Undefined, or something JSON leaves out such as a function,
// becomes 'null'; a cyclic object takes the error path. No counts are included, as run gets them
// from the isolated guard.
std::string PageScriptRunner::wrapped(const std::string& code) {
    return "let __morvaneValue;\n"
           "try {\n"
           "  __morvaneValue = await (async () => {\n" +
           code +
           "\n  })();\n"
           "} catch (e) {\n"
           "  let error;\n"
           "  try { error = e && e.name ? e.name + ': ' + e.message : String(e); } catch (_) { error = 'Unknown error'; }\n"
           "  return JSON.stringify({ ok: false, error });\n"
           "}\n"
           "let __morvaneJSON;\n"
           "try {\n"
           "  __morvaneJSON = JSON.stringify(__morvaneValue === undefined ? null : __morvaneValue);\n"
           "} catch (e) {\n"
           "  return JSON.stringify({ ok: false, error: \"The script's result isn't JSON: \" + (e && e.message) });\n"
           "}\n"
           "return JSON.stringify({ ok: true, json: __morvaneJSON === undefined ? 'null' : __morvaneJSON });";
}

std::string PageScriptRunner::pageBody(const std::string& code, std::optional<std::int64_t> sends) {
    // The guard takes the built-ins it uses before the code runs; every wrapper it puts in place is
    // put back in the reverse order, once.
    static const std::string guard = R"GUARD(const __morvaneGuard = ((left, limit) => {
  const counts = { sent: 0, blocked: 0, refused: 0 };
  const restores = [];
  const NativeURL = URL, NativeError = Error, NativeSet = Set, NativeWeakSet = WeakSet, NativeString = String;
  const { defineProperty, getOwnPropertyDescriptor } = Object;
  const apply = Reflect.apply, construct = Reflect.construct, setTimer = setTimeout;
  const getAttribute = Element.prototype.getAttribute, hasAttribute = Element.prototype.hasAttribute;
  const addListener = EventTarget.prototype.addEventListener, removeListener = EventTarget.prototype.removeEventListener;
  const preventDefault = Event.prototype.preventDefault, stopImmediatePropagation = Event.prototype.stopImmediatePropagation;
  const lower = (s) => NativeString.prototype.toLowerCase.call(s), upper = (s) => NativeString.prototype.toUpperCase.call(s);
  const reads = (method) => {
    const m = upper(NativeString(method === undefined || method === null ? 'GET' : method));
    return m === 'GET' || m === 'HEAD' || m === 'OPTIONS';
  };
  const SHORT = new NativeSet(['co', 'com', 'net', 'org', 'gov', 'edu', 'ac', 'ne', 'or', 'go', 'gv']);
  const siteOf = (name) => {
    const host = lower(NativeString(name || ''));
    const labels = NativeString.prototype.split.call(host, '.').filter((l) => l !== '');
    if (labels.length <= 2 || /^[\d.]+$/.test(host) || host.indexOf(':') >= 0) return host;
    const last = labels[labels.length - 1], before = labels[labels.length - 2];
    return labels.slice(last.length === 2 && SHORT.has(before) ? -3 : -2).join('.');
  };
  const pageSite = siteOf(location.hostname);
  // The full address when it leads away from the page's site; nothing when it stays or does not parse.
  const away = (value) => {
    let u;
    try { u = new NativeURL(NativeString(value), document.baseURI); } catch (e) { return null; }
    const scheme = u.protocol;
    if (scheme === 'data:' || scheme === 'blob:' || scheme === 'about:') return null;
    const network = scheme === 'http:' || scheme === 'https:' || scheme === 'ws:' || scheme === 'wss:';
    return network && siteOf(u.hostname) === pageSite ? null : u.href;
  };
  const reach = (value) => {
    const href = away(value);
    if (href === null) return;
    counts.refused++;
    throw new NativeError(`Morvane refused a request to ${href}: run_script reaches only the page's own site (${pageSite}) and can't send anything elsewhere.`);
  };
  // The engine's gate counts the same sends apart from this, out of the page's reach.
  const changing = (what) => {
    if (left > 0) { left--; counts.sent++; return; }
    counts.blocked++;
    throw new NativeError(`Morvane blocked ${what}: in Ask first mode a script may send only after the user approves request_action_confirmation.`);
  };
  const replace = (owner, name, make) => {
    const d = owner ? getOwnPropertyDescriptor(owner, name) : undefined;
    if (!d || typeof d.value !== 'function') return;
    defineProperty(owner, name, { configurable: true, enumerable: d.enumerable, writable: true, value: make(d.value) });
    restores.push(() => defineProperty(owner, name, d));
  };

  replace(window, 'fetch', (fetch) => function (input, init) {
    try {
      const request = typeof Request === 'function' && input instanceof Request;
      reach(request ? input.url : input);
      const method = init && init.method !== undefined ? init.method : request ? input.method : 'GET';
      if (!reads(method)) changing(upper(NativeString(method)) + ' request');
    } catch (e) {
      return Promise.reject(e);
    }
    return apply(fetch, this, arguments);
  });
  const methods = new WeakMap();
  if (window.XMLHttpRequest) {
    replace(XMLHttpRequest.prototype, 'open', (open) => function (method, url) {
      reach(url);
      methods.set(this, method);
      return apply(open, this, arguments);
    });
    replace(XMLHttpRequest.prototype, 'send', (send) => function () {
      if (!reads(methods.get(this))) changing('XMLHttpRequest');
      return apply(send, this, arguments);
    });
  }
  if (window.Navigator) replace(Navigator.prototype, 'sendBeacon', (beacon) => function (url) {
    reach(url);
    changing('a beacon');
    return apply(beacon, this, arguments);
  });
  replace(window, 'WebSocket', (Native) => {
    const Guarded = function WebSocket(url, protocols) {
      reach(url);
      return construct(Native, arguments, new.target && new.target !== Guarded ? new.target : Native);
    };
    Guarded.prototype = Native.prototype;
    return Guarded;
  });
  // Opening a window is a load the page cannot watch once it is open: only on the page's site.
  replace(window, 'open', (open) => function (url) {
    if (url !== undefined && url !== null && NativeString(url) !== '') reach(url);
    return apply(open, this, arguments);
  });
  const posts = (form, submitter) => {
    let method = submitter && apply(hasAttribute, submitter, ['formmethod']) ? apply(getAttribute, submitter, ['formmethod']) : null;
    if (method === null) method = apply(getAttribute, form, ['method']);
    return lower(NativeString(method === null ? 'get' : method)) === 'post';
  };
  const checked = new NativeWeakSet();
  if (window.HTMLFormElement) {
    replace(HTMLFormElement.prototype, 'submit', (submit) => function () {
      if (posts(this, null)) changing('a form POST');
      return apply(submit, this, arguments);
    });
    replace(HTMLFormElement.prototype, 'requestSubmit', (requestSubmit) => function (submitter) {
      if (posts(this, submitter)) changing('a form POST');
      checked.add(this);
      try { return apply(requestSubmit, this, arguments); } finally { checked.delete(this); }
    });
  }
  // A form posted by a click or Enter is stopped before it goes, as the wrappers stop the rest.
  const onSubmit = (event) => {
    const form = event.target;
    if (!(form instanceof HTMLFormElement) || checked.has(form) || !posts(form, event.submitter)) return;
    if (left > 0) { left--; counts.sent++; return; }
    counts.blocked++;
    apply(preventDefault, event, []);
    apply(stopImmediatePropagation, event, []);
  };
  apply(addListener, window, ['submit', onSubmit, true]);
  restores.push(() => apply(removeListener, window, ['submit', onSubmit, true]));

  let restored = false;
  const restore = () => {
    if (restored) return;
    restored = true;
    for (let i = restores.length - 1; i >= 0; i--) {
      try { restores[i](); } catch (e) { /* a property the page made fixed */ }
    }
  };
  // A script still running when the runner stops waiting does not keep the page's built-ins.
  setTimer(restore, limit);
  return { counts, restore };
}))GUARD";
    // The outer try exists for its finally in the closing part: the built-ins are put back whether
    // the code returns, throws or gives a value that cannot be stringified.
    static const std::string run = R"RUN(const __morvaneResult = {};
try {
  try {
    const __morvaneValue = await (async () => {
)RUN";
    // Starts with a line break, so a comment ending the code cannot hide the bracket. The counts
    // are copied after restore, once the code has ended, so they include sends made up to that
    // point.
    static const std::string close = R"CLOSE(
    })();
    let __morvaneJSON;
    try {
      __morvaneJSON = JSON.stringify(__morvaneValue === undefined ? null : __morvaneValue);
      __morvaneResult.ok = true;
      __morvaneResult.json = __morvaneJSON === undefined ? 'null' : __morvaneJSON;
    } catch (e) {
      __morvaneResult.ok = false;
      __morvaneResult.error = "The script's result isn't JSON: " + (e && e.message);
    }
  } catch (e) {
    __morvaneResult.ok = false;
    try { __morvaneResult.error = e && e.name ? e.name + ': ' + e.message : String(e); } catch (_) { __morvaneResult.error = 'Unknown error'; }
  }
} finally {
  __morvaneGuard.restore();
}
__morvaneResult.sent = __morvaneGuard.counts.sent;
__morvaneResult.blocked = __morvaneGuard.counts.blocked;
__morvaneResult.refused = __morvaneGuard.counts.refused;
return JSON.stringify(__morvaneResult);)CLOSE";
    // An approval lets the script send what its action takes, each send judged at the gate.
    const std::string left = sends && *sends <= 0 ? std::string("0") : std::string("Infinity");
    // The guard is a function expression called with the two values. limit arrives as a string,
    // like all arguments, hence Number. The budget given is only 0 or Infinity: sends of 3 becomes
    // Infinity here, and the hold made in run does the counting to three.
    return guard + "(" + left + ", Number(limit));\n" + run + code + close;
}

// Understands the answers of both wrapped and pageBody; the former has no counts, so they read as
// 0. A missing or malformed answer becomes a thrown outcome and not an error for the caller.
PageScriptRunner::Run PageScriptRunner::parse(const std::optional<std::string>& answer) {
    auto parsed = answer ? JSONValue::parse(*answer) : std::unexpected(JSONError{});
    if (!parsed || !parsed->isObject()) return Run{Outcome::thrown("The script gave nothing back."), 0, 0, 0};
    const JSONValue& object = *parsed;
    Run run{Outcome::value("null"), count(object, "sent"), count(object, "blocked"), count(object, "refused")};
    // Only a literal true counts as success; an absent ok, or one of another type, takes the error
    // branch.
    if (object["ok"].boolValue() == true) {
        const std::string* json = object["json"].stringValue();
        run.outcome = Outcome::value(json ? *json : "null");
    } else {
        const std::string* error = object["error"].stringValue();
        run.outcome = Outcome::thrown(error ? *error : "Unknown error");
    }
    return run;
}

// Uses find, as indexing the map would leave an entry of 0 behind for each question asked.
int PageScriptRunner::rulesOn(WebKitUserContentManager* manager, const std::string& site) {
    auto found = onTab().find(tabKey(manager, site));
    return found == onTab().end() ? 0 : found->second;
}

// Expects a live view, as it is used without a null check. From the moment the rules are on there
// is no early return: failures are stored in the outcome, so that the steps undoing the setup are
// always reached.
Task<PageScriptRunner::Run> PageScriptRunner::run(std::string code, WebKitWebView* view,
                                                  MobilePageScripts::World world, std::optional<std::int64_t> sends,
                                                  std::chrono::milliseconds timeout) {
    // Keeps the view alive across the suspensions below, during which its tab could be closed.
    auto held = GObjectRef<WebKitWebView>::retain(view);
    const char* address = webkit_web_view_get_uri(view);
    const std::string site = address ? SiteKey::site(address).value_or("") : "";
    // The qualification is needed: within this class the plain name would find the static member
    // that merely reports a count.
    auto switching = morvane::rulesOn(view, site);
    auto rules = co_await std::move(switching);

    Run run;
    const bool maySend = !sends || *sends > 0;
    // On the user's approvals, the page's request gate counts what goes, one approval a send,
    // wherever the send starts; past them it holds what goes on as it does without any.
    std::unique_ptr<PageSendHold> hold;
    // A tab an act left held stays held after the script, as the act's sends may still follow.
    const bool heldBefore = PageSendHold::stays(view);
    // With none, the hold still holds what the page's own code writes to a socket it opened,
    // which no guard or request gate sees, as it does for an act.
    if (sends) {
        std::vector<std::string> sites;
        auto url = address ? URL::parse(address) : std::nullopt;
        if (auto host = url ? url->host() : std::nullopt; host && !host->empty()) sites.push_back(siteKey(*host));
        // Made for any stated budget, 0 included; only an absent one runs without a hold. It has
        // to begin before the script is evaluated, or early sends would go uncounted.
        hold = std::make_unique<PageSendHold>(view, *sends, std::move(sites));
        co_await hold->begin();
    }
    // The isolated world's guard also arms the engine's request gate of the page while it counts,
    // so a script in the page's own world is held at the engine as one in the isolated world is.
    const std::string chosen = maySend ? openWorld : guardedWorld;
    // Documents loaded after install already carry the guard. This finds those that do not, such
    // as one open before it.
    auto checking = guardCall(view, chosen, presenceScript);
    auto present = co_await std::move(checking);
    // Both "false" and a failed call lead to the guard being put in now, with the mode that
    // belongs to the chosen world.
    if (present != std::optional<std::string>("true")) {
        std::string guard = guardText(guardSource(), maySend ? "count" : "block", token());
        guard += "\nreturn true;";
        auto installing = PageScriptCall::evaluate(view, PageScriptCall::mainFrame(view), chosen, std::move(guard),
                                                   PageScriptCall::Arguments());
        auto installed = co_await std::move(installing);
        (void)installed;
    }
    // The guard's counts run on across scripts, so this reading is the baseline for the one below.
    // It is taken in the chosen world even when the script itself runs in the page's own.
    auto beginning = guardCall(view, chosen, countsScript("begin"));
    const Counts before = countsOf(co_await std::move(beginning));
    const bool inPage = world == MobilePageScripts::World::page;
    PageScriptCall::Arguments arguments;
    // Only pageBody reads limit. Passing the run's own timeout makes its timer restore the page's
    // built-ins at about the time the runner stops waiting.
    if (inPage) arguments.emplace_back("limit", std::to_string(timeout.count()));
    // The empty world name selects the page's own world.
    auto calling = PageScriptCall::evaluate(view, PageScriptCall::mainFrame(view), inPage ? std::string() : chosen,
                                            inPage ? pageBody(code, sends) : wrapped(code), std::move(arguments));
    auto script = withDeadline(timeout, std::string("run_script"), std::move(calling));
    auto answered = co_await std::move(script);
    std::optional<Run> page;
    // The layers are peeled from the outside in: no answer means the deadline passed, an error
    // inside it means the call failed, and what remains is the script's JSON text or nothing,
    // which parse handles.
    if (!answered) run.outcome = Outcome::timedOut();
    else if (!*answered) run.outcome = Outcome::thrown(failureText(answered->error()));
    else if (inPage) page = parse(**answered);
    else run.outcome = parse(**answered).outcome;
    // Sent after a timeout or a failure too, so that each begin is matched by an end.
    auto ending = guardCall(view, chosen, countsScript("end"));
    const Counts after = countsOf(co_await std::move(ending));
    // A page-world script that timed out or failed has no answer to read, so its counts stay at 0
    // until the hold below adds its own.
    if (page) {
        run = *page;
    } else if (!inPage) {
        // A document the script sent the tab to starts its guard's counts afresh.
        run.sent = std::max<std::int64_t>(0, after.sent - before.sent);
        // With 4 before and 6 after, the script accounts for 2. With 4 before and 1 after, in a
        // fresh document, the difference of -3 becomes 0.
        run.blocked = std::max<std::int64_t>(0, after.blocked - before.blocked);
        run.refused = std::max<std::int64_t>(0, after.refused - before.refused);
    }
    if (hold) {
        // stay takes the hold over and keeps the tab held, while end finishes it here. Either has
        // to be awaited before the reset below, since the result carries the gate's figures.
        auto closing = heldBefore ? PageSendHold::stay(std::move(hold)) : hold->end();
        const PageSendHold::Held gated = co_await std::move(closing);
        hold.reset();
        // What the gate let go is what was sent; what it cancelled was held all the same.
        if (gated.reachedGate) run.sent = gated.sent;
        // Added, whereas sent is replaced: a send the guard let through is the same one the gate
        // then sees, but one the guard stopped never got that far.
        run.blocked += gated.heldAtGate;
        run.refused += static_cast<std::int64_t>(gated.elsewhere.size());
    }
    // Comes after the hold is closed, so the rule list still applies while the last sends are
    // being settled.
    rulesOff(rules);
    // A script cut off by the deadline may have sent something nobody managed to count, so a run
    // that was allowed to send reports at least one: 0 becomes 1, while 1 and above stay as they
    // are.
    if (maySend && run.outcome.kind == Outcome::Kind::timedOut && run.sent < 2) run.sent = 1;
    co_return run;
}

}  // namespace morvane
