/*
 * Creates sidebar items, works out the titles, icons and subtitles they show, and connects them to
 * JSON. The factories fill in the new item only; entering it in its parent's children is up to the
 * caller. The SidebarJson helpers check single members and throw JsonDecodingError, while the
 * coders at the end go through SidebarCoding as text.
 */
#include "MorvaneCore/Sidebar/SidebarItem.h"

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Sidebar/SidebarCoding.h"
#include "MorvaneCore/SiteIcons/FaviconKey.h"

namespace morvane {

namespace SidebarJson {

Json date(Date date) { return ISO8601::text(date); }

namespace {
// A value of the wrong type and a text that cannot be read end in the same error, which names the
// key.
Date readDate(const Json& value, std::string_view key) {
    if (value.is_string())
        if (auto date = ISO8601::date(value.get_ref<const std::string&>())) return *date;
    throw JsonDecodingError("unreadable date for key \"" + std::string(key) + "\"");
}
}  // namespace

Date requireDate(const Json& j, std::string_view key) { return readDate(requireMember(j, key), key); }

// Gives back the same object, so the check can wrap an expression; the reference lasts no longer
// than `j`.
const Json& requireObject(const Json& j, std::string_view what) {
    if (!j.is_object()) throw JsonDecodingError(std::string(what) + " must be an object");
    return j;
}

const Json* presentMember(const Json& j, std::string_view key) {
    const Json* member = jsonMember(j, key);
    return member && !member->is_null() ? member : nullptr;
}

const Json& requireMember(const Json& j, std::string_view key) {
    const Json* member = presentMember(j, key);
    if (!member) throw JsonDecodingError("missing key \"" + std::string(key) + "\"");
    return *member;
}

}  // namespace SidebarJson

namespace {

std::optional<std::string> hostOf(std::string_view address) {
    if (auto url = URL::parse(address)) return url->host();
    return std::nullopt;
}

constexpr std::string_view codeHostingHost = "github.com";

}  // namespace

// MARK: TabData

TabData::TabData(std::string address, std::string title)
    : url(address), savedURL(std::move(address)), savedTitle(std::move(title)), faviconKey(hostOf(url)) {}

// homeTitle follows only while a pinned tab is at its home address, so pages visited from there do
// not change the title that returnHome restores. An empty title still replaces savedTitle.
void TabData::noteTitle(const std::string& title, bool pinned) {
    savedTitle = title;
    if (pinned && url == savedURL && !title.empty()) homeTitle = title;
}

void TabData::makeCurrentPageHome() {
    savedURL = url;
    // Without a title, homeTitle is cleared; otherwise returnHome would later show the title of
    // the former home.
    if (!savedTitle.empty()) homeTitle = savedTitle;
    else homeTitle.reset();
}

void TabData::returnHome() {
    if (url == savedURL) return;
    url = savedURL;
    // With no homeTitle, the title of the page being left stays until noteTitle is called.
    if (homeTitle) savedTitle = *homeTitle;
    // Must follow the change of `url`, as the key is worked out for the home address.
    faviconKey = FaviconKey::key(faviconKey, url);
}

// Developer mode shows the host and port of any address that has a host, ahead of any live
// subtitle. Otherwise the live subtitle appears only when the host matches codeHostingHost
// exactly.
std::optional<std::string> TabData::sidebarSubtitle(bool developerMode) const {
    auto address = URL::parse(url);
    auto host = address ? address->host() : std::nullopt;
    if (developerMode && host) {
        std::string shown;
        for (std::size_t at = 0; at < host->size();) {
            if (host->compare(at, 4, "www.") == 0) at += 4;
            else shown += (*host)[at++];
        }
        if (auto port = address->port()) shown += ":" + std::to_string(*port);
        return shown;
    }
    if (!liveSubtitle) return std::nullopt;
    if (host && *host == codeHostingHost) return liveSubtitle;
    return std::nullopt;
}

// MARK: SplitData

SpaceIcon SplitData::icon() const {
    // A symbol wins over an emoji, and an empty text counts as not set.
    if (symbol && !symbol->empty()) return SpaceIcon::symbol(*symbol);
    if (emoji && !emoji->empty()) return SpaceIcon::emoji(*emoji);
    return SpaceIcon::none();
}

// Setting one kind clears the other; a symbol left behind would hide a new emoji from icon(). An
// empty symbol is stored, but icon() passes over it.
void SplitData::setIcon(const SpaceIcon& icon) {
    if (icon.kind == SpaceIcon::Kind::emoji && !icon.value.empty()) emoji = icon.value;
    else emoji.reset();
    if (icon.kind == SpaceIcon::Kind::symbol) symbol = icon.value;
    else symbol.reset();
}

// MARK: SidebarItem

SidebarItem SidebarItem::container(const ContainerKind& kind, UUID id, Date now) {
    // The caller supplies the id and no parent is set, unlike in the factories below, which draw a
    // random id.
    SidebarItem item;
    item.id = id;
    item.createdAt = now;
    item.data = kind;
    return item;
}

SidebarItem SidebarItem::folder(std::string title, std::optional<UUID> parent, Date now) {
    SidebarItem item;
    item.id = UUID::random();
    item.parentID = parent;
    item.title = std::move(title);
    item.createdAt = now;
    item.data = FolderData{};
    return item;
}

SidebarItem SidebarItem::tabGroupFolder(std::string title, std::optional<UUID> parent, Date now) {
    SidebarItem item = folder(std::move(title), parent, now);
    // The data stays FolderData, so the group also passes isFolder() and the folder edits apply to
    // it.
    item.tabGroup = true;
    return item;
}

SidebarItem SidebarItem::split(std::optional<UUID> parent, Date now) {
    SidebarItem item;
    item.id = UUID::random();
    item.parentID = parent;
    item.createdAt = now;
    item.data = SplitData{};
    return item;
}

SidebarItem SidebarItem::tab(std::string url, std::string title, std::optional<UUID> parent, Date now) {
    SidebarItem item;
    item.id = UUID::random();
    item.parentID = parent;
    item.createdAt = now;
    item.data = TabData(std::move(url), std::move(title));
    return item;
}

bool SidebarItem::isEmptyTab() const {
    const TabData* t = tab();
    return t && (t->url.empty() || t->url == "about:blank");
}

// The item's own title comes first, then for a tab the page title, the host and the bare address.
// The blank check precedes savedTitle, so a blank tab shows "New Tab" even with a saved title.
std::string SidebarItem::displayTitle() const {
    if (title && !title->empty()) return *title;
    const TabData* t = tab();
    if (!t) return isSplit() ? "Split View" : "Untitled";
    if (t->url.empty() || t->url == "about:blank") return "New Tab";
    if (!t->savedTitle.empty()) return t->savedTitle;
    if (auto host = hostOf(t->url)) return *host;
    return t->url;
}

// MARK: nlohmann coders, through the one reader and writer of the form

namespace {
template <class T>
Json asJson(const T& value) {
    // Dereferenced without a check, which relies on written() giving valid JSON for every value.
    return *parseJson(SidebarCoding::written(value));
}
}  // namespace

void to_json(Json& j, const ContainerKind& kind) { j = asJson(kind); }
// The JSON is turned back into text so that it passes through the same reader as a whole document.
// If the reader throws, the target keeps its old value, since the assignment comes last.
void from_json(const Json& j, ContainerKind& kind) { kind = SidebarCoding::readContainer(encodeJson(j)); }
void to_json(Json& j, const TabData& tab) { j = asJson(tab); }
void from_json(const Json& j, TabData& tab) { tab = SidebarCoding::readTab(encodeJson(j)); }
void to_json(Json& j, const SplitData& split) { j = asJson(split); }
void from_json(const Json& j, SplitData& split) { split = SidebarCoding::readSplit(encodeJson(j)); }
void to_json(Json& j, const ItemData& data) { j = asJson(data); }
void from_json(const Json& j, ItemData& data) { data = SidebarCoding::readData(encodeJson(j)); }
void to_json(Json& j, const SidebarItem& item) { j = asJson(item); }
void from_json(const Json& j, SidebarItem& item) { item = SidebarCoding::readItem(encodeJson(j)); }

}  // namespace morvane
