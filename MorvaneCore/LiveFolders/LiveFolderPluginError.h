#pragma once
#include <map>
#include <string>
#include <variant>

namespace morvane {

// The one error of the live-folder plug-ins; its description is what the user is shown.
struct LiveFolderPluginError {
    enum class Kind { invalidManifest, invalidSessionOrigin, executionFailed, pluginFailed };
    Kind kind = Kind::invalidManifest;
    // The message, or for `invalidSessionOrigin` the origin text unchanged.
    std::string text;
    // The plug-in's own state handed back with `pluginFailed`.
    std::map<std::string, std::string> state;

    static LiveFolderPluginError invalidManifest(std::string message) { return {Kind::invalidManifest, std::move(message), {}}; }
    static LiveFolderPluginError invalidSessionOrigin(std::string origin) { return {Kind::invalidSessionOrigin, std::move(origin), {}}; }
    static LiveFolderPluginError executionFailed(std::string message) { return {Kind::executionFailed, std::move(message), {}}; }
    static LiveFolderPluginError pluginFailed(std::string message, std::map<std::string, std::string> state) {
        return {Kind::pluginFailed, std::move(message), std::move(state)};
    }

    std::string errorDescription() const;
    bool operator==(const LiveFolderPluginError&) const = default;
};

}  // namespace morvane
