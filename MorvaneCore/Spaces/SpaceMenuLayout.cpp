/*
 * Decides which entries a space's menu offers and how they are grouped, and numbers the rows of
 * the menu that lists the spaces. The result depends only on the arguments; nothing is stored
 * between calls.
 */
#include "MorvaneCore/Spaces/SpaceMenuLayout.h"

namespace morvane {

using enum SpaceMenuLayout::Item;

std::vector<std::vector<SpaceMenuLayout::Item>> SpaceMenuLayout::sections(int spaceCount, bool incognito,
                                                                          bool headerHidden, Origin from) {
    if (incognito) return {{changeIcon, rename, editTheme, searchEngine}, {newFolder}};
    std::vector<Item> first{changeIcon, rename, editTheme, setProfile, searchEngine};
    // Removes changeIcon, which works only while that item stands first in the list above.
    if (headerHidden && from == Origin::header) first.erase(first.begin());
    std::vector<Item> header;
    if (from != Origin::library) header.push_back(manageSpaces);
    if (headerHidden) header.push_back(showSpaceHeader);
    else if (spaceCount == 1) header.push_back(hideSpaceHeader);
    std::vector<std::vector<Item>> out;
    // The header group can be empty: opened from the library with the header visible and three
    // spaces, nothing is added to it, so it is dropped here.
    for (auto& section : {first, std::vector<Item>{newFolder, liveFolders}, std::vector<Item>{export_}, header,
                          std::vector<Item>{delete_}})
        if (!section.empty()) out.push_back(section);
    return out;
}

bool SpaceMenuLayout::opensSpaceFirst(Item item, Origin from, bool spaceIsOpen) {
    return from == Origin::dock && !spaceIsOpen && (item == rename || item == editTheme || item == newFolder);
}

SpacesMenuComposition::SpacesMenuComposition(const std::vector<UUID>& spaceIDs) {
    for (std::size_t i = 0; i < spaceIDs.size(); ++i) {
        int position = int(i) + 1;
        navigation.push_back({spaceIDs[i], position,
                              position <= 9 ? std::optional<std::string>("space" + std::to_string(position)) : std::nullopt});
    }
}

}  // namespace morvane
