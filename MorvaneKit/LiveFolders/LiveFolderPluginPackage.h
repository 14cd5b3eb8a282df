#pragma once
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/LiveFolders/LiveFolderPluginError.h"
#include "MorvaneCore/LiveFolders/LiveFolderPluginManifest.h"
#include "MorvaneKit/Platform/PlatformError.h"

namespace morvane {

// A plug-in step's failure: the plug-in error with its sentence, or the file system's, JSON's or
// process's own error passed on.
using LiveFolderPluginProblem = std::variant<LiveFolderPluginError, PlatformError>;
std::string describe(const LiveFolderPluginProblem& problem);

// An installed plug-in: a folder holding "manifest.json" and the entry script it names.
struct LiveFolderPluginPackage {
    static constexpr std::size_t manifestLimit = 262'144;
    static constexpr std::size_t scriptLimit = 2'097'152;

    LiveFolderPluginManifest manifest;
    std::filesystem::path directory;  // links resolved
    std::string script;

    static std::expected<LiveFolderPluginPackage, LiveFolderPluginProblem> load(const std::filesystem::path& directory);
    // A relative path inside the package that names a regular file there.
    std::expected<std::filesystem::path, LiveFolderPluginProblem> resource(std::string_view name) const;
    // True when the package's folder lies strictly below `folder`.
    bool isInside(const std::filesystem::path& folder) const;
};

// Every folder of a list loaded at once; one bad folder never hides the others.
struct LiveFolderPluginCatalog {
    struct Failure {
        std::filesystem::path directory;  // as given
        std::string message;
    };
    std::vector<LiveFolderPluginPackage> packages;
    std::vector<Failure> failures;

    static LiveFolderPluginCatalog load(const std::vector<std::filesystem::path>& directories);
};

}  // namespace morvane
