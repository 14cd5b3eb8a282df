#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Diagnostics/Sharing.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

struct AppSettings;

// The daily usage-statistics payload: counts as bucket labels and the reportable settings that
// differ from their defaults.
struct UsageStats {
    struct OSVersion {
        int major = 0;
        int minor = 0;
        int patch = 0;
    };
    struct Counts {
        std::int64_t spaces = 0;
        std::int64_t profiles = 0;
        std::int64_t tabs = 0;
        std::int64_t extensions = 0;
    };

    std::string id;
    std::string version;
    std::string build;
    std::string macOS;  // "major.minor"; the key name is the endpoint's
    std::string arch;
    std::int64_t memoryGB = 0;
    std::string spaces;
    std::string profiles;
    std::string tabs;
    std::string extensions;
    std::map<std::string, std::string> settings;

    UsageStats() = default;
    UsageStats(const UUID& id, std::string version, std::string build, OSVersion os, std::string arch, std::uint64_t memoryBytes,
               Counts counts, const AppSettings& current);

    static bool isDue(std::optional<Date> lastSent, Date now) { return Sharing::isDue(lastSent, now); }
    static std::string bucket(std::int64_t count);  // "0", "1", "2–3", … "101+"
    static std::map<std::string, std::string> changedSettings(const AppSettings& settings);
    // A record's top-level Booleans, numbers and short texts as texts; texts over 40 characters or
    // with "/" or "." (hosts, paths) are left out, as are lists, objects and null. None unless an object.
    static std::optional<std::map<std::string, std::string>> scalars(const nlohmann::json& record);
    std::optional<std::string> json() const;
    bool operator==(const UsageStats&) const = default;

    static const std::array<std::string_view, 93> reportedSettings;
    // Options never reported: lists of hosts, sites, folders, routes, locations and apps, migration
    // markers and the sharing options themselves. Nothing reads it to decide: only
    // `reportedSettings` says what is sent, and an option in neither is never sent either.
    static const std::array<std::string_view, 21> unreportedSettings;
};

}  // namespace morvane
