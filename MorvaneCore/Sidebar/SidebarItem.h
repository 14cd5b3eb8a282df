#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/Boxed.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/LiveFolders/LiveFolderData.h"
#include "MorvaneCore/Sidebar/FolderSymbol.h"
#include "MorvaneCore/Spaces/SpaceIcon.h"

// The items of the desktop sidebar document: one flat list whose items name their parent and
// list their children. Reading is strict: a wrong type fails even an optional field, and a
// failed item fails the whole document; tolerant readers belong to the editions that consume it.
namespace morvane {

enum class SplitOrientation { horizontal, vertical };
template <> struct RawNames<SplitOrientation> { static constexpr std::array<std::string_view, 2> names{"horizontal", "vertical"}; };

enum class FolderIconStyle { white, black };
template <> struct RawNames<FolderIconStyle> { static constexpr std::array<std::string_view, 2> names{"white", "black"}; };

// One of a space's three built-in sections.
struct ContainerKind {
    enum class Kind { favorites, pinned, today };
    Kind kind = Kind::favorites;
    UUID spaceID;

    // Stands for no particular space in a favourites container: all zero.
    static constexpr UUID sharedFavoritesSpaceID{};

    static ContainerKind favorites(UUID space) { return {Kind::favorites, space}; }
    static ContainerKind pinned(UUID space) { return {Kind::pinned, space}; }
    static ContainerKind today(UUID space) { return {Kind::today, space}; }
    bool operator==(const ContainerKind&) const = default;
};

struct TabData {
    std::string url;
    std::string savedURL;  // the home address a pinned tab returns to
    std::string savedTitle;
    bool muted = false;
    std::optional<Date> timeLastActiveAt;
    std::optional<UUID> activeTabBeforeCreationID;
    std::optional<UUID> referrerID;
    std::optional<std::string> faviconKey;
    std::optional<std::string> customIconKey;
    std::optional<std::string> tileColor;
    std::optional<std::string> liveItemURL;
    std::optional<std::string> liveSubtitle;
    std::optional<Date> liveGoneAt;
    std::optional<std::string> themeColor;
    std::optional<std::string> homeTitle;

    TabData() = default;
    // At an address with a title; the icon key is the address's host as read, not lower-cased.
    TabData(std::string url, std::string title);

    const std::optional<std::string>& iconKey() const { return customIconKey ? customIconKey : faviconKey; }
    void noteTitle(const std::string& title, bool pinned);
    void makeCurrentPageHome();
    void returnHome();
    std::optional<std::string> sidebarSubtitle(bool developerMode) const;

    bool operator==(const TabData&) const = default;
};

struct SplitData {
    std::map<UUID, double> widthFactors;  // pane tab id -> share of the width
    SplitOrientation orientation = SplitOrientation::horizontal;
    std::optional<UUID> focusTabID;
    std::optional<Date> timeLastActiveAt;
    std::optional<std::string> emoji;
    std::optional<std::string> symbol;

    // The icon seen through `emoji` and `symbol`; an image or none clears both.
    SpaceIcon icon() const;
    void setIcon(const SpaceIcon& icon);

    bool operator==(const SplitData&) const = default;
};

struct FolderData {
    bool operator==(const FolderData&) const = default;
};

// What an item is.
using ItemData = std::variant<TabData, FolderData, ContainerKind, SplitData>;

struct SidebarItem {
    UUID id;
    std::optional<UUID> parentID;
    std::optional<std::string> title;
    std::vector<UUID> children;
    bool isUnread = false;
    Date createdAt{};
    ItemData data = FolderData{};
    std::optional<FolderIconStyle> folderIcon;
    std::optional<FolderSymbol> folderSymbol;
    Boxed<LiveFolderData> liveFolder;  // large and rare, so kept apart from the item
    std::optional<bool> tabGroup;
    std::optional<bool> linkGroup;
    std::optional<UUID> linkGroupSource;

    static SidebarItem container(const ContainerKind& kind, UUID id, Date now);
    static SidebarItem folder(std::string title, std::optional<UUID> parent, Date now);
    static SidebarItem tabGroupFolder(std::string title, std::optional<UUID> parent, Date now);
    static SidebarItem split(std::optional<UUID> parent, Date now);
    static SidebarItem tab(std::string url, std::string title, std::optional<UUID> parent, Date now);

    const TabData* tab() const { return std::get_if<TabData>(&data); }
    TabData* tab() { return std::get_if<TabData>(&data); }
    const SplitData* split() const { return std::get_if<SplitData>(&data); }
    SplitData* split() { return std::get_if<SplitData>(&data); }
    const ContainerKind* container() const { return std::get_if<ContainerKind>(&data); }

    bool isTab() const { return std::holds_alternative<TabData>(data); }
    bool isSplit() const { return std::holds_alternative<SplitData>(data); }
    bool isFolder() const { return std::holds_alternative<FolderData>(data); }
    bool isLiveFolder() const { return isFolder() && liveFolder.has_value(); }
    bool isTabGroup() const { return isFolder() && tabGroup.value_or(false); }
    bool isLinkGroup() const { return isFolder() && linkGroup.value_or(false); }
    bool isEmptyTab() const;
    std::string displayTitle() const;

    bool operator==(const SidebarItem&) const = default;
};

// Strict readers: they throw JsonDecodingError with the coder's description.
void to_json(Json& j, const ContainerKind& kind);
void from_json(const Json& j, ContainerKind& kind);
void to_json(Json& j, const TabData& tab);
void from_json(const Json& j, TabData& tab);
void to_json(Json& j, const SplitData& split);
void from_json(const Json& j, SplitData& split);
void to_json(Json& j, const ItemData& data);
void from_json(const Json& j, ItemData& data);
void to_json(Json& j, const SidebarItem& item);
void from_json(const Json& j, SidebarItem& item);

namespace SidebarJson {
// The pieces every sidebar record shares: dates as ISO 8601 text, enumerations by name.
Json date(Date date);
Date requireDate(const Json& j, std::string_view key);
const Json& requireObject(const Json& j, std::string_view what);
// The member at `key` unless it is missing or null.
const Json* presentMember(const Json& j, std::string_view key);
const Json& requireMember(const Json& j, std::string_view key);  // throws when missing or null
}  // namespace SidebarJson

}  // namespace morvane

template <>
struct std::hash<morvane::ContainerKind> {
    std::size_t operator()(const morvane::ContainerKind& kind) const noexcept {
        return std::hash<morvane::UUID>{}(kind.spaceID) ^ static_cast<std::size_t>(kind.kind);
    }
};
