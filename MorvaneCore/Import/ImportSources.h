#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace morvane {

// The other browsers on the machine, as the caller's catalogue describes them.
namespace OtherBrowserData {

struct Browser {
    std::string id;
    std::string folder;  // its data folder; existing means it has data to import
    std::optional<std::string> nativeMessagingHosts;
    bool alwaysOffered = false;
    bool operator==(const Browser&) const = default;
};

// In catalogue order; the folder test is not run for browsers always offered.
std::vector<std::string> offered(const std::vector<Browser>& catalogue, const std::function<bool(const std::string&)>& exists);
// The imported browsers' host folders, "chrome" first, then the system's own folders.
std::vector<std::string> nativeMessagingFolders(const std::vector<Browser>& catalogue, const std::vector<std::string>& imported,
                                                const std::vector<std::string>& system);

}  // namespace OtherBrowserData

namespace ImportSourceList {

// The available identifiers first, each part in its own order.
std::vector<std::string> ordered(const std::vector<std::string>& preference, const std::set<std::string, std::less<>>& available);

struct Neighbours {
    std::optional<std::string> left, right;
    bool operator==(const Neighbours&) const = default;
};
// The two browsers beside this one in the launcher: the default browser on the left when it
// is installed and not this browser, else the first two fallbacks, the first on the right.
Neighbours dockNeighbours(const std::optional<std::string>& defaultBrowser, const std::set<std::string, std::less<>>& installed,
                          const std::function<bool(const std::string&)>& isQor, const std::vector<std::string>& fallbacks);

}  // namespace ImportSourceList

// The browsers imported from, most recent first, without repeats. Stored as a bare JSON array.
struct ImportedBrowsers {
    std::vector<std::string> ids;

    ImportedBrowsers() = default;
    explicit ImportedBrowsers(std::vector<std::string> ids);
    bool contains(std::string_view id) const;
    ImportedBrowsers adding(std::string_view id) const;
    // From an older installation's links into other browsers' native messaging folders.
    static ImportedBrowsers migrated(const std::vector<std::string>& linkTargets, const std::vector<OtherBrowserData::Browser>& catalogue);
    bool operator==(const ImportedBrowsers&) const = default;
};

void to_json(nlohmann::json& j, const ImportedBrowsers& browsers);
// Anything but an array of strings fails.
void from_json(const nlohmann::json& j, ImportedBrowsers& browsers);

}  // namespace morvane
