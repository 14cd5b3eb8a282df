#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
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

    const std::string& title() const { return title_; }
    void setTitle(std::string_view title) { title_ = limitedTitle(title); }
    void rename(std::string_view title) { setTitle(title); }
    static std::string limitedTitle(std::string_view title);

    bool operator==(const Space&) const = default;

private:
    friend void from_json(const Json& j, Space& space);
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

    bool operator==(const SidebarDocument&) const = default;
};

// Strict readers: they throw JsonDecodingError with the coder's description.
void to_json(Json& j, const Space& space);
void from_json(const Json& j, Space& space);
void to_json(Json& j, const ArchivedItem& item);
void from_json(const Json& j, ArchivedItem& item);
void to_json(Json& j, const SidebarDocument& document);
void from_json(const Json& j, SidebarDocument& document);

}  // namespace morvane
