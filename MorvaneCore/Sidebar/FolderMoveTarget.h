#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane {

// A folder of a space's pinned items that an item can be pinned into, as a menu shows it.
struct FolderMoveTarget {
    UUID folderID;
    UUID spaceID;
    std::vector<std::string> path;  // the space's name, then each folder's shown title down to this one

    using Children = std::function<std::vector<SidebarItem>(const UUID& parent)>;

    std::string name() const { return path.empty() ? std::string() : path.back(); }
    std::string title() const;  // "Pin to Space / A / B"
    std::int64_t depth() const { return std::max<std::int64_t>(static_cast<std::int64_t>(path.size()) - 2, 0); }

    // How many folder levels down targets are listed: each carries its whole path.
    static constexpr std::size_t maxDepth = 64;

    // Space after space, every folder before its subfolders; live folders and tab groups, and
    // everything below them, are no targets, nor folders more than maxDepth levels down. A
    // folder listed more than once is a target where it is first met.
    static std::vector<FolderMoveTarget> all(const std::vector<Space>& spaces, const Children& children);
    static std::vector<FolderMoveTarget> menu(const Space& space, const Children& children);

    bool operator==(const FolderMoveTarget&) const = default;
};

}  // namespace morvane
