#include "MorvaneKit/Browser/PageScriptRunner.h"

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Browser/PageAgentSources.h"

namespace morvane {

namespace {
constexpr std::string_view marker = "})(MODE, TOKEN);";

void addGuard(WebKitUserContentManager* manager, const char* world, const char* mode) {
    std::string text = PageScriptRunner::guardText(PageScriptRunner::guardSource(), mode, PageScriptRunner::token());
    WebKitUserScript* script = webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                                                nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}
}  // namespace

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
    out.append(source, from, std::string::npos);
    return out;
}

const std::string& PageScriptRunner::guardSource() { return PageAgentSources::scriptGuard(); }

const std::string& PageScriptRunner::token() {
    static const std::string value = UUID::random().string();
    return value;
}

std::string PageScriptRunner::countsScript(const std::string& which) {
    return "const s = window.__morvaneScriptState; return s ? s." + which + "(t) : null;";
}

void PageScriptRunner::install(WebKitUserContentManager* manager) {
    if (!manager) return;
    addGuard(manager, guardedWorld, "block");
    addGuard(manager, openWorld, "count");
}

}  // namespace morvane

// Running a script.

#include <map>

#include "MorvaneCore/Foundation/SiteKey.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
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
    static FilterRef adopt(WebKitUserContentFilter* filter) { return FilterRef(filter); }
    FilterRef(const FilterRef& other) : filter_(other.filter_ ? webkit_user_content_filter_ref(other.filter_) : nullptr) {}
    FilterRef(FilterRef&& other) noexcept : filter_(std::exchange(other.filter_, nullptr)) {}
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

std::map<std::string, FilterRef>& compiled() {
    static std::map<std::string, FilterRef> lists;
    return lists;
}

std::map<std::string, int>& onTab() {
    static std::map<std::string, int> counts;
    return counts;
}

std::string tabKey(WebKitUserContentManager* manager, const std::string& site) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(manager)) + "|" + site;
}

WebKitUserContentFilterStore* filterStore() {
    static WebKitUserContentFilterStore* store = [] {
        gchar* folder = g_build_filename(g_get_user_cache_dir(), "Morvane", "ContentRules", nullptr);
        WebKitUserContentFilterStore* made = webkit_user_content_filter_store_new(folder);
        g_free(folder);
        return made;
    }();
    return store;
}

Task<FilterRef> ruleList(std::string site) {
    if (auto found = compiled().find(site); found != compiled().end()) co_return found->second;
    const std::string json = MobilePageScripts::whileRunningRules(site);
    const std::string id = MobilePageScripts::whileRunningRulesID(site);
    GBytes* source = g_bytes_new(json.data(), json.size());
    WebKitUserContentFilterStore* store = filterStore();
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
    if (!saved || !*saved) co_return FilterRef();
    auto list = FilterRef::adopt(*saved);
    compiled()[site] = list;
    co_return list;
}

struct Rules {
    GObjectRef<WebKitUserContentManager> manager;
    FilterRef list;
    std::string key;
};

Task<std::optional<Rules>> rulesOn(WebKitWebView* view, std::string site) {
    if (site.empty()) co_return std::nullopt;
    auto manager = GObjectRef<WebKitUserContentManager>::retain(webkit_web_view_get_user_content_manager(view));
    if (!manager) co_return std::nullopt;
    auto list = co_await ruleList(site);
    if (!list) co_return std::nullopt;
    const std::string key = tabKey(manager.get(), site);
    if (onTab()[key] <= 0) webkit_user_content_manager_add_filter(manager.get(), list.get());
    onTab()[key] += 1;
    co_return Rules{manager, list, key};
}

void rulesOff(const std::optional<Rules>& rules) {
    if (!rules) return;
    auto entry = onTab().find(rules->key);
    const int left = (entry == onTab().end() ? 1 : entry->second) - 1;
    if (left > 0) {
        entry->second = left;
        return;
    }
    if (entry != onTab().end()) onTab().erase(entry);
    webkit_user_content_manager_remove_filter(rules->manager.get(), rules->list.get());
}

std::int64_t count(const JSONValue& object, std::string_view key) {
    auto number = object[key].numberValue();
    if (!number || !std::isfinite(*number) || std::abs(*number) > 9.0e15) return 0;
    return std::int64_t(*number);
}

struct Counts {
    std::int64_t sent = 0, blocked = 0, refused = 0;
};

Counts countsOf(const std::optional<std::string>& answer) {
    auto parsed = answer ? JSONValue::parse(*answer) : std::unexpected(JSONError{});
    if (!parsed || !parsed->isObject()) return {};
    return {count(*parsed, "sent"), count(*parsed, "blocked"), count(*parsed, "refused")};
}

std::string failureText(const ScriptCallError& error) {
    // The engine's words, or the extension's, for a promise nothing can settle any more.
    if (error.message.find("no longer reachable") != std::string::npos ||
        error.message.find("went away before answering") != std::string::npos)
        return "The script awaited something that can never finish, so it ended without a result.";
    return error.message;
}

// One of the guard's texts, its object answer handed back as JSON text.
Task<std::optional<std::string>> guardCall(WebKitWebView* view, std::string world, std::string text) {
    std::string body = "const answer = await (async () => {\n" + text + "\n})();\nreturn JSON.stringify(answer);";
    PageScriptCall::Arguments arguments{{"t", PageScriptRunner::token()}};
    auto calling = PageScriptCall::evaluate(view, PageScriptCall::mainFrame(view), std::move(world), std::move(body),
                                            std::move(arguments));
    auto called = co_await std::move(calling);
    if (!called) co_return std::nullopt;
    co_return *called;
}

}  // namespace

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

PageScriptRunner::Run PageScriptRunner::parse(const std::optional<std::string>& answer) {
    auto parsed = answer ? JSONValue::parse(*answer) : std::unexpected(JSONError{});
    if (!parsed || !parsed->isObject()) return Run{Outcome::thrown("The script gave nothing back."), 0, 0, 0};
    const JSONValue& object = *parsed;
    Run run{Outcome::value("null"), count(object, "sent"), count(object, "blocked"), count(object, "refused")};
    if (object["ok"].boolValue() == true) {
        const std::string* json = object["json"].stringValue();
        run.outcome = Outcome::value(json ? *json : "null");
    } else {
        const std::string* error = object["error"].stringValue();
        run.outcome = Outcome::thrown(error ? *error : "Unknown error");
    }
    return run;
}

int PageScriptRunner::rulesOn(WebKitUserContentManager* manager, const std::string& site) {
    auto found = onTab().find(tabKey(manager, site));
    return found == onTab().end() ? 0 : found->second;
}

Task<PageScriptRunner::Run> PageScriptRunner::run(std::string code, WebKitWebView* view,
                                                  MobilePageScripts::World world, bool maySend,
                                                  std::chrono::milliseconds timeout) {
    auto held = GObjectRef<WebKitWebView>::retain(view);
    const char* address = webkit_web_view_get_uri(view);
    const std::string site = address ? SiteKey::site(address).value_or("") : "";
    auto switching = morvane::rulesOn(view, site);
    auto rules = co_await std::move(switching);

    Run run;
    if (world == MobilePageScripts::World::page) {
        run.outcome = Outcome::thrown("The page's own world can't run scripts here.");
    } else {
        const std::string chosen = maySend ? openWorld : guardedWorld;
        auto checking = guardCall(view, chosen, presenceScript);
        auto present = co_await std::move(checking);
        if (present != std::optional<std::string>("true")) {
            std::string guard = guardText(guardSource(), maySend ? "count" : "block", token());
            guard += "\nreturn true;";
            auto installing = PageScriptCall::evaluate(view, PageScriptCall::mainFrame(view), chosen, std::move(guard),
                                                       PageScriptCall::Arguments());
            auto installed = co_await std::move(installing);
            (void)installed;
        }
        auto beginning = guardCall(view, chosen, countsScript("begin"));
        const Counts before = countsOf(co_await std::move(beginning));
        auto calling = PageScriptCall::evaluate(view, PageScriptCall::mainFrame(view), chosen, wrapped(code),
                                                PageScriptCall::Arguments());
        auto script = withDeadline(timeout, std::string("run_script"), std::move(calling));
        auto answered = co_await std::move(script);
        if (!answered) run.outcome = Outcome::timedOut();
        else if (!*answered) run.outcome = Outcome::thrown(failureText(answered->error()));
        else run.outcome = parse(**answered).outcome;
        auto ending = guardCall(view, chosen, countsScript("end"));
        const Counts after = countsOf(co_await std::move(ending));
        run.sent = after.sent - before.sent;
        run.blocked = after.blocked - before.blocked;
        run.refused = after.refused - before.refused;
    }
    rulesOff(rules);
    if (maySend && run.outcome.kind == Outcome::Kind::timedOut && run.sent < 2) run.sent = 1;
    co_return run;
}

}  // namespace morvane
