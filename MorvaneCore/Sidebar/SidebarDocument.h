#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/AutoArchiveThreshold.h"
#include "MorvaneCore/Sidebar/SidebarItem.h"
#include "MorvaneCore/Spaces/BrowserProfile.h"
#include "MorvaneCore/Spaces/ProfileFavorites.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"

namespace morvane {

class Space;
namespace SidebarCoding {
Space readSpace(std::string_view text);
}

class Space {
public:
    static constexpr std::size_t maximumTitleLength = 60;  // grapheme clusters
    static constexpr std::size_t maxIconImageBytes = 262'144;

    UUID id;
    std::string emoji;  // empty when the space shows a symbol or an image
    SpaceTheme theme;
    UUID favoritesContainerID;
    UUID pinnedContainerID;
    UUID todayContainerID;
    Date createdAt{};
    std::optional<UUID> profileID;  // none for the default profile
    std::optional<std::string> symbol;
    std::optional<std::string> iconImage;  // bytes
    std::optional<UUID> standaloneWindowID;  // a space of a blank window of its own
    std::optional<std::string> searchEngine;

    Space() = default;
    // Stores what it is given (the title cut to its limit); the one-icon rule applies on reading only.
    Space(UUID id, std::string_view title, std::string emoji, SpaceTheme theme, UUID favoritesContainerID,
          UUID pinnedContainerID, UUID todayContainerID, Date createdAt, std::optional<UUID> profileID = std::nullopt,
          std::optional<std::string> symbol = std::nullopt, std::optional<UUID> standaloneWindowID = std::nullopt,
          std::optional<std::string> iconImage = std::nullopt);

    // The three icon fields seen as one; writing leaves only the written kind.
    SpaceIcon icon() const { return SpaceIcon::picking(emoji, symbol, iconImage); }
    void setIcon(const SpaceIcon& icon);
    // The emoji, a blank and the title; the title alone without an emoji.
    std::string labeled() const { return emoji.empty() ? title_ : emoji + " " + title_; }

    const std::string& title() const { return title_; }
    void setTitle(std::string_view title) { title_ = limitedTitle(title); }
    void rename(std::string_view title) { setTitle(title); }
    static std::string limitedTitle(std::string_view title);

    bool operator==(const Space&) const = default;

private:
    friend Space SidebarCoding::readSpace(std::string_view text);
    std::string title_;  // as stored when read, however long, until next set
};

enum class ArchiveReason { manual, automatic, clear, spaceDeleted };
template <> struct RawNames<ArchiveReason> { static constexpr std::array<std::string_view, 4> names{"manual", "auto", "clear", "spaceDeleted"}; };

// An archived sidebar item with where it came from and why.
struct ArchivedItem {
    Date archivedAt{};
    ArchiveReason reason = ArchiveReason::manual;
    std::optional<UUID> sourceSpaceID;
    bool wasPinned = false;
    SidebarItem item;
    std::optional<bool> fromLittleWindow;
    std::optional<UUID> sourceFolderID;
    std::optional<std::int64_t> sourceIndex;
    std::optional<std::string> sourceProfile;

    ArchivedItem() = default;
    ArchivedItem(Date archivedAt, ArchiveReason reason, std::optional<UUID> sourceSpaceID, bool wasPinned, SidebarItem item,
                 std::optional<bool> fromLittleWindow = std::nullopt, std::optional<UUID> sourceFolderID = std::nullopt,
                 std::optional<std::int64_t> sourceIndex = std::nullopt, std::optional<std::string> sourceProfile = std::nullopt);
    // A record as far as where and why it was archived, for filters over the archive.
    ArchivedItem(ArchiveReason reason, std::optional<UUID> sourceSpaceID = std::nullopt,
                 std::optional<bool> fromLittleWindow = std::nullopt);

    const UUID& id() const { return item.id; }
    bool operator==(const ArchivedItem&) const = default;
};

namespace detail {
// Where each id first stands in a document's items, for the folder operations. Never copied
// with the document and never part of its equality; every hit is checked against the items.
class ItemIndex {
public:
    ItemIndex() = default;
    ItemIndex(const ItemIndex&) {}
    ItemIndex(ItemIndex&&) noexcept = default;
    ItemIndex& operator=(const ItemIndex&) { invalidate(); return *this; }
    ItemIndex& operator=(ItemIndex&&) noexcept = default;
    bool operator==(const ItemIndex&) const { return true; }

    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t find(const std::vector<SidebarItem>& items, const UUID& id);
    void appended(const std::vector<SidebarItem>& items);
    void invalidate() { built_ = false; }

private:
    void build(const std::vector<SidebarItem>& items);
    std::unordered_map<UUID, std::size_t> positions_;
    const SidebarItem* builtData_ = nullptr;
    std::size_t builtSize_ = 0;
    bool built_ = false;
};
}  // namespace detail

// The whole stored sidebar of the desktop edition, stored and synced as one JSON object.
// Nothing here reads or writes files: the front ends load and store `encode()`'s text.
struct SidebarDocument {
    std::int64_t version = 1;
    std::vector<UUID> spaceOrder;
    std::vector<Space> spaces;
    std::optional<UUID> favoritesContainerID;  // shared by the default profile's spaces
    std::vector<SidebarItem> items;
    std::optional<std::vector<BrowserProfile>> profiles;
    std::optional<std::string> defaultProfileName;
    std::optional<std::vector<ProfileFavorites>> profileFavorites;

    // A new user's sidebar: one space "Personal" with its favourites, pinned and Today containers.
    static SidebarDocument fresh(Date now);

    // Strict: any broken space, item or profile record gives its error and no document. A
    // caller that gets an error must keep the stored text; replacing it with a fresh document
    // would lose the user's sidebar.
    static std::expected<SidebarDocument, std::string> decode(std::string_view text);
    std::string encode() const;

    // Folder editing. An item is found by its id, the first one counting; the operations keep
    // parent and child links in step and refuse what would make a cycle. Every walk is bounded,
    // so links that do form a cycle (a damaged or synced document) end the walk.
    UUID addFolder(const std::string& title, const UUID& parent, std::int64_t at, Date now);
    void renameFolder(const UUID& folder, std::string_view title);  // trimmed, at most 60 characters
    void moveItem(const UUID& item, const UUID& parent, std::optional<std::int64_t> at = std::nullopt);
    void deleteFolder(const UUID& folder);  // its children take its place
    std::vector<UUID> tabs(const UUID& folder) const;  // depth first, folders searched through

    // The form written for sync: the spaces of blank windows and everything inside them left out.
    SidebarDocument forSync() const;
    // Per-device activity cleared: tabs' and Split Views' last use, a Split View's focus.
    SidebarDocument withoutActivity() const&;
    SidebarDocument withoutActivity() &&;  // in place, for a chain of sync steps
    // A stable sort of the items in the ids' byte order.
    void sortItemsForSync();
    // Without those items; their own children stay, naming a parent that is gone.
    SidebarDocument removing(const std::unordered_set<UUID>& ids) const;
    // Each tab's last use by id, the later of two items with one id winning.
    std::unordered_map<UUID, Date> lastActive() const;

    bool operator==(const SidebarDocument&) const = default;

private:
    bool isInside(const UUID& item, const UUID& ancestor);
    detail::ItemIndex index_;
};

// Strict readers: they throw JsonDecodingError with the coder's description.
void to_json(Json& j, const Space& space);
void from_json(const Json& j, Space& space);
void to_json(Json& j, const ArchivedItem& item);
void from_json(const Json& j, ArchivedItem& item);
void to_json(Json& j, const SidebarDocument& document);
void from_json(const Json& j, SidebarDocument& document);

}  // namespace morvane
