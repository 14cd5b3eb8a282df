#pragma once
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Which entries the menu of one space holds, by where it was opened.
namespace SpaceMenuLayout {
enum class Item {
    changeIcon, rename, editTheme, setProfile, searchEngine, newFolder, liveFolders, export_, manageSpaces,
    hideSpaceHeader, showSpaceHeader, delete_
};
enum class Origin { header, library, dock };

// Sections in order, none of them empty.
std::vector<std::vector<Item>> sections(int spaceCount, bool incognito, bool headerHidden, Origin from);
// Whether choosing the item must first switch to the space.
bool opensSpaceFirst(Item item, Origin from, bool spaceIsOpen);
}  // namespace SpaceMenuLayout

// The menu that lists every space for navigation.
struct SpacesMenuComposition {
    struct Row {
        UUID spaceID;
        int position = 0;                       // 1-based
        std::optional<std::string> shortcutID;  // "space1" … "space9"
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> navigation;

    explicit SpacesMenuComposition(const std::vector<UUID>& spaceIDs);
    bool operator==(const SpacesMenuComposition&) const = default;
};

}  // namespace morvane
