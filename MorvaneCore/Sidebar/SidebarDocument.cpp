/*
 * Makes spaces and archive records, and turns a whole sidebar document into text and back. Spaces
 * and documents have one JSON form, which SidebarCoding reads and writes as text; their nlohmann
 * coders here go through that text, while an archived item is coded field by field. decode() turns
 * the reader's exceptions into messages, whereas the from_json functions let them through to the
 * caller.
 */
#include "MorvaneCore/Sidebar/SidebarDocument.h"

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/JsonScanner.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Sidebar/SidebarCoding.h"

namespace morvane {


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

// Assigns all three fields whatever the kind, so no earlier icon survives: setting a symbol
// empties the emoji, and labeled() then gives the title alone.
void Space::setIcon(const SpaceIcon& icon) {
    emoji = icon.kind == SpaceIcon::Kind::emoji ? icon.value : std::string();
    symbol = icon.kind == SpaceIcon::Kind::symbol ? std::optional(icon.value) : std::nullopt;
    iconImage = icon.kind == SpaceIcon::Kind::image ? std::optional(icon.value) : std::nullopt;
}

// Cuts between grapheme clusters rather than bytes, so an emoji made of several code points is
// kept or dropped whole.
std::string Space::limitedTitle(std::string_view title) { return Text::graphemePrefix(title, maximumTitleLength); }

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

// The date, the pinned flag and the item keep their defaults, so id() does not name a real
// archived item here.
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
    // Filled aside and moved over at the end, so a field that throws leaves the caller's record as
    // it was.
    ArchivedItem out;
    out.archivedAt = SidebarJson::requireDate(j, "archivedAt");
    const std::string reason = jsonRequire<std::string>(j, "reason");
    auto named = enumFromRaw<ArchiveReason>(reason);
    // The stored word must be one of the RawNames, which differ from the enumerators in one case:
    // automatic is "auto". An unknown word fails the whole record instead of falling back to
    // manual.
    if (!named) throw JsonDecodingError("\"" + reason + "\" names no archive reason");
    out.reason = *named;
    out.sourceSpaceID = jsonRequireIfPresent<UUID>(j, "sourceSpaceID");
    out.wasPinned = jsonRequire<bool>(j, "wasPinned");
    from_json(SidebarJson::requireMember(j, "item"), out.item);
    out.fromLittleWindow = jsonRequireIfPresent<bool>(j, "fromLittleWindow");
    out.sourceFolderID = jsonRequireIfPresent<UUID>(j, "sourceFolderID");
    out.sourceIndex = jsonRequireIfPresent<std::int64_t>(j, "sourceIndex");
    out.sourceProfile = jsonRequireIfPresent<std::string>(j, "sourceProfile");
    archived = std::move(out);
}

// MARK: SidebarDocument

SidebarDocument SidebarDocument::fresh(Date now) {
    // Made before the rest because the links run both ways: each container is built with the
    // space's id, and the space then takes the three containers' ids.
    const UUID spaceID = UUID::random();
    auto favorites = SidebarItem::container(ContainerKind::favorites(spaceID), UUID::random(), now);
    auto pinned = SidebarItem::container(ContainerKind::pinned(spaceID), UUID::random(), now);
    auto today = SidebarItem::container(ContainerKind::today(spaceID), UUID::random(), now);
    Space space(spaceID, "Personal", "\U0001F331", SpaceTheme::presets().front(), favorites.id, pinned.id, today.id, now);
    SidebarDocument document;
    document.spaceOrder = {spaceID};
    document.spaces = {std::move(space)};
    // The items are moved from here, so their ids have to be read before this, as the space above
    // does.
    document.items = {std::move(favorites), std::move(pinned), std::move(today)};
    return document;
}

// Writes the text and parses it back into a tree, which keeps the form defined in one place. The
// dereference relies on the writer's text always parsing.
void to_json(Json& j, const Space& space) { j = *parseJson(SidebarCoding::written(space)); }
// readSpace sets the title directly, so one longer than the limit comes through uncut until
// setTitle() is called.
void from_json(const Json& j, Space& space) { space = SidebarCoding::readSpace(encodeJson(j)); }
void to_json(Json& j, const SidebarDocument& document) { j = *parseJson(document.encode()); }
void from_json(const Json& j, SidebarDocument& document) { document = SidebarCoding::readDocument(encodeJson(j)); }

std::expected<SidebarDocument, std::string> SidebarDocument::decode(std::string_view text) {
    try {
        return SidebarCoding::readDocument(text);
    } catch (const SidebarCoding::SyntaxError&) {
        return std::unexpected("The sidebar document is not JSON.");
    } catch (const std::exception& error) {
        // The reader stops at the first fault; text that is not JSON further on says so. The
        // scanner decides that without building the document a second time.
        if (!JsonScanner::isValid(text, true)) return std::unexpected("The sidebar document is not JSON.");
        // Reached only when the text as a whole is JSON but a record in it is not acceptable, so
        // the reader's own description is passed on.
        return std::unexpected("The sidebar document cannot be read: " + std::string(error.what()));
    }
}

// Shares its writer with to_json, so a change to the stored form belongs in SidebarCoding and
// reaches both.
std::string SidebarDocument::encode() const { return SidebarCoding::written(*this); }

}  // namespace morvane
