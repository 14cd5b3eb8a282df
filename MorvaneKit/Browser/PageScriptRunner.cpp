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
