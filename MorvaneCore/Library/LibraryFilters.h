/*
 * Holds filter choices as plain sets that compare by value; an empty set sets no limit, so a
 * default-built filter shows everything.
 */
#pragma once
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane {

// The archive's and the downloads' filters in the library.
struct ArchiveFilter {
    enum class Closed { automatic, manual };
    // Carries no data, so all its values are equal. The ordering is needed because Place is kept
    // in a std::set.
    struct LittleWindow {
        auto operator<=>(const LittleWindow&) const = default;
    };
    using Place = std::variant<UUID, LittleWindow>;  // a space, or the little window

    std::set<Closed> closed;
    std::set<Place> places;

    bool isEmpty() const { return closed.empty() && places.empty(); }
    bool shows(const ArchivedItem& item) const;
    bool operator==(const ArchiveFilter&) const = default;
};

struct DownloadFilter {
    std::set<std::string> profiles;
    bool isEmpty() const { return profiles.empty(); }
    bool shows(const std::optional<std::string>& profile) const;
    bool operator==(const DownloadFilter&) const = default;
};

}  // namespace morvane
