/*
 * Serves the bundled page scripts as strings. An accessor loads its resource on its first call and
 * keeps it in a function-local static, so later calls return a reference to the same text; an
 * absent resource becomes an empty string there.
 */
#include "MorvaneKit/Browser/PageAgentSources.h"

#include "MorvaneKit/Platform/AppResources.h"

namespace morvane::PageAgentSources {

std::vector<std::string> missing(const std::vector<std::string>& names) {
    // Reads the bundle directly, because the accessors' fallback makes absent and empty look
    // alike.
    std::vector<std::string> out;
    for (const auto& name : names)
        if (auto text = bundledResource(name); !text || text->empty()) out.push_back(name);
    return out;
}

const std::string& pageAgent() {
    static const std::string text = bundledResource("page-agent.js").value_or("");
    return text;
}

const std::string& pagePaintCheck() {
    static const std::string text = bundledResource("page-paint-check.js").value_or("");
    return text;
}

const std::string& pageMasks() {
    static const std::string text = bundledResource("page-masks.js").value_or("");
    return text;
}

const std::string& uploadHook() {
    static const std::string text = bundledResource("upload-hook.js").value_or("");
    return text;
}

const std::string& scriptGuard() {
    static const std::string text = bundledResource("page-script-guard.js").value_or("");
    return text;
}

}  // namespace morvane::PageAgentSources
