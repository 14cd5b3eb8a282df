#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Extensions/SharedExtensions.h"

namespace morvane {

// The sections of the extensions list: shared ones, each engine profile's, then the program's own copies.
namespace ExtensionsLayout {

struct Item {
    std::string id;
    std::string name;
    bool installedByChrome = false;
    std::optional<std::set<std::string>> profiles;  // none: every profile
    bool operator==(const Item&) const = default;
};

struct Row {
    std::string id;
    std::optional<std::string> profile;
    bool operator==(const Row&) const = default;
};

struct Kind {
    enum class Case { profile, shared, qorCopies } kind = Case::shared;
    std::string profile;  // for profile
    bool operator==(const Kind&) const = default;
};

struct Section {
    Kind kind;
    std::string title;
    std::vector<Row> rows;
    bool operator==(const Section&) const = default;
};

inline constexpr std::string_view sharedTitle = "Shared across Profiles";
inline constexpr std::string_view qorCopiesTitle = "Added to Qor";

std::vector<Section> sections(std::vector<Item> items, const SharedExtensions& shares, const std::vector<std::string>& allProfiles,
                              const std::map<std::string, std::string>& names);
// "Settings and sign-in from <home>" for a shared extension with a home.
std::optional<std::string> homeLine(std::string_view id, const SharedExtensions& shares, const std::map<std::string, std::string>& names);
std::vector<std::string> shareChecklist(const std::string& home, const std::vector<std::string>& allProfiles);

}  // namespace ExtensionsLayout

}  // namespace morvane
