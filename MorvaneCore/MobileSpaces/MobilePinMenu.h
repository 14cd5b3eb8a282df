#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane {

// Where the page on show can be pinned on the desktop, as the phone read its synced sidebar:
// the spaces that take pins and the ordinary folders of their Pinned areas, each with the tab
// that already holds the page there.
struct MobilePinMenu {
    struct SpaceRow {
        UUID id;
        std::string title;
        std::string emoji;
        std::optional<std::string> symbol;
        std::optional<UUID> pinnedTab;  // directly in the Pinned area
        bool operator==(const SpaceRow&) const = default;
    };
    struct FolderRow {
        UUID id;
        UUID spaceID;
        std::string title;  // the folder's path from the Pinned area, joined by " › "
        std::optional<UUID> pinnedTab;  // directly in the folder
        bool operator==(const FolderRow&) const = default;
    };
    struct SpaceFolders {
        SpaceRow space;
        std::vector<FolderRow> folders;  // depth first, never empty
        bool operator==(const SpaceFolders&) const = default;
    };

    static constexpr std::string_view favoriteTitle = "Favorite in App";
    static constexpr std::string_view spacesTitle = "Pin to Space:";
    static constexpr std::string_view foldersTitle = "Pin to Folder\u2026";

    std::vector<SpaceRow> spaces;  // never empty
    std::vector<SpaceFolders> folders;  // the spaces that have folders to offer

    // None when the page cannot be pinned or no space takes pins.
    static std::optional<MobilePinMenu> menu(std::string_view url, const SidebarDocument& document);
    bool isPinned() const;

    bool operator==(const MobilePinMenu&) const = default;
};

}  // namespace morvane
