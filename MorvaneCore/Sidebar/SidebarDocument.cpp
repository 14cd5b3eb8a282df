#include "MorvaneCore/Sidebar/SidebarDocument.h"

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

namespace {
using SidebarJson::presentMember;
using SidebarJson::requireMember;

template <class T>
std::vector<T> requireList(const Json& j, std::string_view key) {
    const Json& list = requireMember(j, key);
    if (!list.is_array()) throw JsonDecodingError("unreadable value for key \"" + std::string(key) + "\"");
    std::vector<T> out;
    out.reserve(list.size());
    for (const auto& element : list) {
        T value;
        from_json(element, value);
        out.push_back(std::move(value));
    }
    return out;
}

template <class T>
std::optional<std::vector<T>> listIfPresent(const Json& j, std::string_view key) {
    if (!presentMember(j, key)) return std::nullopt;
    return requireList<T>(j, key);
}
}  // namespace

// MARK: Space

Space::Space(UUID id, std::string_view title, std::string emoji, SpaceTheme theme, UUID favoritesContainerID,
             UUID pinnedContainerID, UUID todayContainerID, Date createdAt, std::optional<UUID> profileID,
             std::optional<std::string> symbol, std::optional<UUID> standaloneWindowID, std::optional<std::string> iconImage)
    : id(id),
      emoji(std::move(emoji)),
      theme(std::move(theme)),
      favoritesContainerID(favoritesContainerID),
      pinnedContainerID(pinnedContainerID),
      todayContainerID(todayContainerID),
      createdAt(createdAt),
      profileID(profileID),
      symbol(std::move(symbol)),
      iconImage(std::move(iconImage)),
      standaloneWindowID(standaloneWindowID),
      title_(limitedTitle(title)) {}

void Space::setIcon(const SpaceIcon& icon) {
    emoji = icon.kind == SpaceIcon::Kind::emoji ? icon.value : std::string();
    symbol = icon.kind == SpaceIcon::Kind::symbol ? std::optional(icon.value) : std::nullopt;
    iconImage = icon.kind == SpaceIcon::Kind::image ? std::optional(icon.value) : std::nullopt;
}

std::string Space::limitedTitle(std::string_view title) { return Text::graphemePrefix(title, maximumTitleLength); }

void to_json(Json& j, const Space& space) {
    j = Json::object();
    j["id"] = space.id;
    j["title"] = space.title();
    j["emoji"] = space.emoji;
    j["theme"] = space.theme;
    j["favoritesContainerID"] = space.favoritesContainerID;
    j["pinnedContainerID"] = space.pinnedContainerID;
    j["todayContainerID"] = space.todayContainerID;
    j["createdAt"] = SidebarJson::date(space.createdAt);
    jsonSetIfPresent(j, "profileID", space.profileID);
    jsonSetIfPresent(j, "symbol", space.symbol);
    if (space.iconImage) j["iconImage"] = Base64::encoded(*space.iconImage);
    jsonSetIfPresent(j, "standaloneWindowID", space.standaloneWindowID);
    jsonSetIfPresent(j, "searchEngine", space.searchEngine);
}

void from_json(const Json& j, Space& space) {
    SidebarJson::requireObject(j, "a space");
    Space out;
    out.id = jsonRequire<UUID>(j, "id");
    out.title_ = jsonRequire<std::string>(j, "title");
    out.emoji = jsonRequire<std::string>(j, "emoji");
    from_json(requireMember(j, "theme"), out.theme);
    // A missing one names a container that is not in the document; repairs are the editions' own.
    out.favoritesContainerID = jsonRequireIfPresent<UUID>(j, "favoritesContainerID").value_or(UUID::random());
    out.pinnedContainerID = jsonRequire<UUID>(j, "pinnedContainerID");
    out.todayContainerID = jsonRequire<UUID>(j, "todayContainerID");
    out.createdAt = SidebarJson::requireDate(j, "createdAt");
    out.profileID = jsonRequireIfPresent<UUID>(j, "profileID");
    out.symbol = jsonRequireIfPresent<std::string>(j, "symbol");
    if (auto text = jsonRequireIfPresent<std::string>(j, "iconImage")) {
        auto bytes = Base64::decoded(*text);
        if (!bytes) throw JsonDecodingError("unreadable value for key \"iconImage\"");
        if (bytes->size() <= Space::maxIconImageBytes) out.iconImage = std::move(*bytes);
    }
    out.standaloneWindowID = jsonRequireIfPresent<UUID>(j, "standaloneWindowID");
    out.searchEngine = jsonRequireIfPresent<std::string>(j, "searchEngine");
    if (out.symbol && !out.symbol->empty()) out.emoji.clear();
    if (out.iconImage && !out.iconImage->empty()) {
        out.emoji.clear();
        out.symbol.reset();
    }
    space = std::move(out);
}

// MARK: ArchivedItem

ArchivedItem::ArchivedItem(Date archivedAt, ArchiveReason reason, std::optional<UUID> sourceSpaceID, bool wasPinned,
                           SidebarItem item, std::optional<bool> fromLittleWindow, std::optional<UUID> sourceFolderID,
                           std::optional<std::int64_t> sourceIndex, std::optional<std::string> sourceProfile)
    : archivedAt(archivedAt),
      reason(reason),
      sourceSpaceID(sourceSpaceID),
      wasPinned(wasPinned),
      item(std::move(item)),
      fromLittleWindow(fromLittleWindow),
      sourceFolderID(sourceFolderID),
      sourceIndex(sourceIndex),
      sourceProfile(std::move(sourceProfile)) {}

ArchivedItem::ArchivedItem(ArchiveReason reason, std::optional<UUID> sourceSpaceID, std::optional<bool> fromLittleWindow)
    : reason(reason), sourceSpaceID(sourceSpaceID), fromLittleWindow(fromLittleWindow) {}

void to_json(Json& j, const ArchivedItem& archived) {
    j = Json::object();
    j["archivedAt"] = SidebarJson::date(archived.archivedAt);
    j["reason"] = rawValue(archived.reason);
    jsonSetIfPresent(j, "sourceSpaceID", archived.sourceSpaceID);
    j["wasPinned"] = archived.wasPinned;
    j["item"] = archived.item;
    jsonSetIfPresent(j, "fromLittleWindow", archived.fromLittleWindow);
    jsonSetIfPresent(j, "sourceFolderID", archived.sourceFolderID);
    jsonSetIfPresent(j, "sourceIndex", archived.sourceIndex);
    jsonSetIfPresent(j, "sourceProfile", archived.sourceProfile);
}

void from_json(const Json& j, ArchivedItem& archived) {
    SidebarJson::requireObject(j, "an archived item");
    ArchivedItem out;
    out.archivedAt = SidebarJson::requireDate(j, "archivedAt");
    const std::string reason = jsonRequire<std::string>(j, "reason");
    auto named = enumFromRaw<ArchiveReason>(reason);
    if (!named) throw JsonDecodingError("\"" + reason + "\" names no archive reason");
    out.reason = *named;
    out.sourceSpaceID = jsonRequireIfPresent<UUID>(j, "sourceSpaceID");
    out.wasPinned = jsonRequire<bool>(j, "wasPinned");
    from_json(requireMember(j, "item"), out.item);
    out.fromLittleWindow = jsonRequireIfPresent<bool>(j, "fromLittleWindow");
    out.sourceFolderID = jsonRequireIfPresent<UUID>(j, "sourceFolderID");
    out.sourceIndex = jsonRequireIfPresent<std::int64_t>(j, "sourceIndex");
    out.sourceProfile = jsonRequireIfPresent<std::string>(j, "sourceProfile");
    archived = std::move(out);
}

// MARK: SidebarDocument

SidebarDocument SidebarDocument::fresh(Date now) {
    const UUID spaceID = UUID::random();
    auto favorites = SidebarItem::container(ContainerKind::favorites(spaceID), UUID::random(), now);
    auto pinned = SidebarItem::container(ContainerKind::pinned(spaceID), UUID::random(), now);
    auto today = SidebarItem::container(ContainerKind::today(spaceID), UUID::random(), now);
    Space space(spaceID, "Personal", "\U0001F331", SpaceTheme::presets().front(), favorites.id, pinned.id, today.id, now);
    SidebarDocument document;
    document.spaceOrder = {spaceID};
    document.spaces = {std::move(space)};
    document.items = {std::move(favorites), std::move(pinned), std::move(today)};
    return document;
}

void to_json(Json& j, const SidebarDocument& document) {
    j = Json::object();
    j["version"] = document.version;
    j["spaceOrder"] = document.spaceOrder;
    j["spaces"] = document.spaces;
    jsonSetIfPresent(j, "favoritesContainerID", document.favoritesContainerID);
    j["items"] = document.items;
    jsonSetIfPresent(j, "profiles", document.profiles);
    jsonSetIfPresent(j, "defaultProfileName", document.defaultProfileName);
    jsonSetIfPresent(j, "profileFavorites", document.profileFavorites);
}

void from_json(const Json& j, SidebarDocument& document) {
    SidebarJson::requireObject(j, "a sidebar document");
    SidebarDocument out;
    out.version = jsonRequire<std::int64_t>(j, "version");
    out.spaceOrder = jsonRequire<std::vector<UUID>>(j, "spaceOrder");
    out.spaces = requireList<Space>(j, "spaces");
    out.favoritesContainerID = jsonRequireIfPresent<UUID>(j, "favoritesContainerID");
    out.items = requireList<SidebarItem>(j, "items");
    out.profiles = listIfPresent<BrowserProfile>(j, "profiles");
    out.defaultProfileName = jsonRequireIfPresent<std::string>(j, "defaultProfileName");
    out.profileFavorites = listIfPresent<ProfileFavorites>(j, "profileFavorites");
    document = std::move(out);
}

std::expected<SidebarDocument, std::string> SidebarDocument::decode(std::string_view text) {
    auto json = parseJson(text);
    if (!json) return std::unexpected("The sidebar document is not JSON.");
    try {
        SidebarDocument document;
        from_json(*json, document);
        return document;
    } catch (const std::exception& error) {
        return std::unexpected("The sidebar document cannot be read: " + std::string(error.what()));
    }
}

std::string SidebarDocument::encode() const {
    Json j = *this;
    return encodeJson(j);
}

}  // namespace morvane
