#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// Whether a copy folder's source is loaded in place in a profile, making the copy redundant there.
namespace UnpackedCopies {
inline constexpr long long unpackedLocation = 4;
// `settings` maps extension IDs to the profile's settings entries.
bool isLoadedInPlace(std::string_view copyFolder, std::string_view copyPath, std::string_view copyExtensionID,
                     const std::optional<std::string>& copyName, const Json& settings,
                     const std::function<std::optional<std::string>(const std::string&)>& manifestName);
}  // namespace UnpackedCopies

// Notices that the user removed, inside the engine, the extension a copy was loaded as.
class ExtensionCopyRemovals {
public:
    static constexpr long long commandLineLocation = 8;
    // True once, when a copy seen loaded in the profile is gone from its settings.
    bool wasRemoved(const std::string& folder, std::string_view copyPath, const std::string& extensionID, const std::string& profile,
                    const Json& settings);
    static std::optional<std::string> loadedID(std::string_view copyPath, const std::string& extensionID, const Json& settings);

private:
    std::map<std::string, std::string> loaded_;  // "profile/folder" → extension ID
};

namespace ExtensionIncognito {
std::set<std::string> allowedIDs(const Json& settings);
inline bool lists(bool allowedInIncognito, bool incognito) { return !incognito || allowedInIncognito; }
}  // namespace ExtensionIncognito

// The developer extensions list: its order and fixed geometry in points.
namespace DeveloperExtensionsList {
// A name in the icon theme, as GTK looks glyphs up: Adwaita's puzzle piece.
inline constexpr std::string_view symbol = "application-x-addon-symbolic";
inline constexpr double width = 250, inset = 16, pillTop = 8, pillHeight = 22, pillGlyph = 14, pillPadding = 6, firstRowTop = 36,
                        rowHeight = 40, iconSize = 24, nameGap = 10, pinCentreFromEnd = 24, bottomInset = 7;
// Case ignored as the user's language orders names; names equal so are ordered by code point.
bool nameLess(std::string_view a, std::string_view b);
template <class Item, class Name>
std::vector<Item> order(std::vector<Item> items, Name name) {
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return nameLess(name(a), name(b)); });
    return items;
}
double height(int rows);
Rect rowRect(int index);
}  // namespace DeveloperExtensionsList

}  // namespace morvane
