#include "MorvaneKit/Browser/PageAgentSources.h"

#include "MorvaneKit/Platform/AppResources.h"

namespace morvane::PageAgentSources {

std::vector<std::string> missing(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& name : names)
        if (auto text = bundledResource(name); !text || text->empty()) out.push_back(name);
    return out;
}

// page-agent.js names the files read into it where they go, inside its own scope.
const std::string& pageAgent() {
    static const std::string text = [] {
        std::string out = bundledResource("page-agent.js").value_or("");
        for (const char* part : {"page-paint-check.js"}) {
            const std::string mark = std::string("// @include ") + part + "\n";
            const std::size_t at = out.find(mark);
            auto read = bundledResource(part);
            // A bundle without a part has no agent at all, so the start-up check names it.
            if (at == std::string::npos || !read || read->empty()) return std::string();
            out.replace(at, mark.size(), *read);
        }
        return out;
    }();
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
