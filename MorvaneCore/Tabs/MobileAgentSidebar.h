#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::MobileAgentSidebar {

// Where a move puts sidebar items.
struct Destination {
    enum class Kind { favorites, pinned, today, folder };
    Kind kind = Kind::pinned;
    std::string folder;  // with `folder`: the text as given, trimmed
    // "favorites"/"favourites", "pinned" and "today" in any case, else a folder.
    static Destination from(std::string_view text);
    bool operator==(const Destination&) const = default;
};

struct Group {
    std::string name;
    std::vector<std::string> tabs;
    bool operator==(const Group&) const = default;
};

// One change (or the listing) the model asked of the sidebar, for the sidebar's planner.
struct Request {
    enum class Kind {
        list, createFolder, renameFolder, move, pin, unpin, favorite, unfavorite, archive, group, split, unsplit,
        switchSpace, createSpace, moveToSpace
    };
    Kind kind = Kind::list;
    std::vector<std::string> ids;         // tabs, folders, or the two tabs of a split
    std::string name;                     // createFolder, renameFolder (the new name), createSpace
    std::optional<std::string> parent;    // createFolder
    std::string folder;                   // renameFolder
    Destination to;                       // move
    std::optional<std::int64_t> index;    // move
    std::vector<Group> groups;            // group
    std::string space;                    // switchSpace, moveToSpace
    bool operator==(const Request&) const = default;
};

}  // namespace morvane::MobileAgentSidebar
