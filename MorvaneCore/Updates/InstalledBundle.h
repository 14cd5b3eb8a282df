#pragma once
#include <optional>
#include <string>
#include <string_view>

// Whether the application's bundle on disk was replaced by another version while it runs.
namespace morvane::InstalledBundle {

struct Version {
    std::string shortVersion;  // CFBundleShortVersionString
    std::string build;         // CFBundleVersion

    // From an Info.plist (XML or binary); none unless both are non-empty texts of a dictionary.
    static std::optional<Version> of(std::string_view infoPlist);
    bool operator==(const Version&) const = default;
};

// The on-disk short version when the bundle there differs from the running one in either field.
std::optional<std::string> replacement(const Version& running, const std::optional<Version>& onDisk);

}  // namespace morvane::InstalledBundle
