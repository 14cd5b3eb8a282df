#include "MorvaneCore/Sidebar/SidebarItem.h"

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/SiteIcons/FaviconKey.h"

namespace morvane {

namespace SidebarJson {

Json date(Date date) { return ISO8601::text(date); }

namespace {
Date readDate(const Json& value, std::string_view key) {
    if (value.is_string())
        if (auto date = ISO8601::date(value.get_ref<const std::string&>())) return *date;
    throw JsonDecodingError("unreadable date for key \"" + std::string(key) + "\"");
}
}  // namespace

Date requireDate(const Json& j, std::string_view key) { return readDate(requireMember(j, key), key); }

std::optional<Date> dateIfPresent(const Json& j, std::string_view key) {
    const Json* member = presentMember(j, key);
    return member ? std::optional(readDate(*member, key)) : std::nullopt;
}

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

using SidebarJson::dateIfPresent;
using SidebarJson::presentMember;
using SidebarJson::requireDate;
using SidebarJson::requireObject;

template <HasRawNames E>
std::optional<E> namedIfPresent(const Json& j, std::string_view key) {
    auto text = jsonRequireIfPresent<std::string>(j, key);
    if (!text) return std::nullopt;
    if (auto value = enumFromRaw<E>(*text)) return value;
    throw JsonDecodingError("\"" + *text + "\" names no case for key \"" + std::string(key) + "\"");
}

std::optional<std::string> hostOf(std::string_view address) {
    if (auto url = URL::parse(address)) return url->host();
    return std::nullopt;
}

constexpr std::string_view codeHostingHost = "github.com";

}  // namespace

// MARK: TabData

TabData::TabData(std::string address, std::string title)
    : url(address), savedURL(std::move(address)), savedTitle(std::move(title)), faviconKey(hostOf(url)) {}

void TabData::noteTitle(const std::string& title, bool pinned) {
    savedTitle = title;
    if (pinned && url == savedURL && !title.empty()) homeTitle = title;
}

void TabData::makeCurrentPageHome() {
    savedURL = url;
    if (!savedTitle.empty()) homeTitle = savedTitle;
    else homeTitle.reset();
}

void TabData::returnHome() {
    if (url == savedURL) return;
    url = savedURL;
    if (homeTitle) savedTitle = *homeTitle;
    faviconKey = FaviconKey::key(faviconKey, url);
}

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

void to_json(Json& j, const TabData& tab) {
    j = Json::object();
    j["url"] = tab.url;
    j["savedURL"] = tab.savedURL;
    j["savedTitle"] = tab.savedTitle;
    j["muted"] = tab.muted;
    if (tab.timeLastActiveAt) j["timeLastActiveAt"] = SidebarJson::date(*tab.timeLastActiveAt);
    jsonSetIfPresent(j, "activeTabBeforeCreationID", tab.activeTabBeforeCreationID);
    jsonSetIfPresent(j, "referrerID", tab.referrerID);
    jsonSetIfPresent(j, "faviconKey", tab.faviconKey);
    jsonSetIfPresent(j, "customIconKey", tab.customIconKey);
    jsonSetIfPresent(j, "tileColor", tab.tileColor);
    jsonSetIfPresent(j, "liveItemURL", tab.liveItemURL);
    jsonSetIfPresent(j, "liveSubtitle", tab.liveSubtitle);
    if (tab.liveGoneAt) j["liveGoneAt"] = SidebarJson::date(*tab.liveGoneAt);
    jsonSetIfPresent(j, "themeColor", tab.themeColor);
    jsonSetIfPresent(j, "homeTitle", tab.homeTitle);
}

void from_json(const Json& j, TabData& tab) {
    requireObject(j, "a tab");
    TabData out;
    out.url = jsonRequireOr<std::string>(j, "url", std::string());
    out.savedURL = jsonRequireOr<std::string>(j, "savedURL", out.url);
    out.savedTitle = jsonRequireOr<std::string>(j, "savedTitle", std::string());
    out.muted = jsonRequireOr<bool>(j, "muted", false);
    out.timeLastActiveAt = dateIfPresent(j, "timeLastActiveAt");
    out.activeTabBeforeCreationID = jsonRequireIfPresent<UUID>(j, "activeTabBeforeCreationID");
    out.referrerID = jsonRequireIfPresent<UUID>(j, "referrerID");
    if (presentMember(j, "faviconKey")) out.faviconKey = jsonRequireIfPresent<std::string>(j, "faviconKey");
    else out.faviconKey = hostOf(out.url);
    out.customIconKey = jsonRequireIfPresent<std::string>(j, "customIconKey");
    out.tileColor = jsonRequireIfPresent<std::string>(j, "tileColor");
    out.liveItemURL = jsonRequireIfPresent<std::string>(j, "liveItemURL");
    out.liveSubtitle = jsonRequireIfPresent<std::string>(j, "liveSubtitle");
    out.liveGoneAt = dateIfPresent(j, "liveGoneAt");
    out.themeColor = jsonRequireIfPresent<std::string>(j, "themeColor");
    out.homeTitle = jsonRequireIfPresent<std::string>(j, "homeTitle");
    tab = std::move(out);
}

// MARK: SplitData

SpaceIcon SplitData::icon() const {
    if (symbol && !symbol->empty()) return SpaceIcon::symbol(*symbol);
    if (emoji && !emoji->empty()) return SpaceIcon::emoji(*emoji);
    return SpaceIcon::none();
}

void SplitData::setIcon(const SpaceIcon& icon) {
    if (icon.kind == SpaceIcon::Kind::emoji && !icon.value.empty()) emoji = icon.value;
    else emoji.reset();
    if (icon.kind == SpaceIcon::Kind::symbol) symbol = icon.value;
    else symbol.reset();
}

void to_json(Json& j, const SplitData& split) {
    j = Json::object();
    Json factors = Json::object();
    for (const auto& [tab, factor] : split.widthFactors) factors[tab.string()] = factor;
    j["widthFactors"] = std::move(factors);
    j["orientation"] = rawValue(split.orientation);
    jsonSetIfPresent(j, "focusTabID", split.focusTabID);
    if (split.timeLastActiveAt) j["timeLastActiveAt"] = SidebarJson::date(*split.timeLastActiveAt);
    jsonSetIfPresent(j, "emoji", split.emoji);
    jsonSetIfPresent(j, "symbol", split.symbol);
}

void from_json(const Json& j, SplitData& split) {
    requireObject(j, "a Split View");
    SplitData out;
    if (const Json* factors = presentMember(j, "widthFactors")) {
        requireObject(*factors, "widthFactors");
        for (auto it = factors->begin(); it != factors->end(); ++it) {
            auto tab = UUID::fromString(it.key());
            auto factor = jsonDecode<double>(it.value());
            if (!tab || !factor) throw JsonDecodingError("unreadable value for key \"widthFactors\"");
            out.widthFactors.emplace(*tab, *factor);
        }
    }
    out.orientation = namedIfPresent<SplitOrientation>(j, "orientation").value_or(SplitOrientation::horizontal);
    out.focusTabID = jsonRequireIfPresent<UUID>(j, "focusTabID");
    out.timeLastActiveAt = dateIfPresent(j, "timeLastActiveAt");
    out.emoji = jsonRequireIfPresent<std::string>(j, "emoji");
    out.symbol = jsonRequireIfPresent<std::string>(j, "symbol");
    split = std::move(out);
}

// MARK: ContainerKind

namespace {
constexpr std::array<std::string_view, 3> containerKeys{"favorites", "pinned", "today"};
constexpr std::array<std::string_view, 4> dataKeys{"tab", "folder", "container", "split"};
}  // namespace

void to_json(Json& j, const ContainerKind& kind) {
    j = Json::object();
    j[std::string(containerKeys[static_cast<std::size_t>(kind.kind)])] = Json{{"spaceID", kind.spaceID}};
}

void from_json(const Json& j, ContainerKind& kind) {
    requireObject(j, "a container kind");
    for (std::size_t i = 0; i < containerKeys.size(); ++i) {
        const Json* value = jsonMember(j, containerKeys[i]);
        if (!value) continue;
        requireObject(*value, "a container kind's value");
        const auto which = static_cast<ContainerKind::Kind>(i);
        if (which == ContainerKind::Kind::favorites)
            kind = {which, jsonRequireIfPresent<UUID>(*value, "spaceID").value_or(ContainerKind::sharedFavoritesSpaceID)};
        else
            kind = {which, jsonRequire<UUID>(*value, "spaceID")};
        return;
    }
    throw JsonDecodingError("No container kind");
}

// MARK: ItemData

void to_json(Json& j, const ItemData& data) {
    j = Json::object();
    std::visit(
        [&j](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, FolderData>) j["folder"] = Json::object();
            else if constexpr (std::is_same_v<T, TabData>) j["tab"] = Json{{"_0", value}};
            else if constexpr (std::is_same_v<T, ContainerKind>) j["container"] = Json{{"_0", value}};
            else j["split"] = Json{{"_0", value}};
        },
        data);
}

void from_json(const Json& j, ItemData& data) {
    requireObject(j, "an item's data");
    const Json* found = nullptr;
    std::size_t which = 0, count = 0;
    for (std::size_t i = 0; i < dataKeys.size(); ++i) {
        if (const Json* value = jsonMember(j, dataKeys[i])) {
            found = value;
            which = i;
            ++count;
        }
    }
    if (count != 1) throw JsonDecodingError("Invalid number of keys found, expected one.");
    requireObject(*found, "an item's data value");
    if (which == 1) {
        data = FolderData{};
        return;
    }
    const Json* carried = jsonMember(*found, "_0");
    if (!carried) throw JsonDecodingError("missing key \"_0\"");
    if (which == 0) data = carried->get<TabData>();
    else if (which == 2) data = carried->get<ContainerKind>();
    else data = carried->get<SplitData>();
}

// MARK: SidebarItem

SidebarItem SidebarItem::container(const ContainerKind& kind, UUID id, Date now) {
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

std::string SidebarItem::displayTitle() const {
    if (title && !title->empty()) return *title;
    const TabData* t = tab();
    if (!t) return isSplit() ? "Split View" : "Untitled";
    if (t->url.empty() || t->url == "about:blank") return "New Tab";
    if (!t->savedTitle.empty()) return t->savedTitle;
    if (auto host = hostOf(t->url)) return *host;
    return t->url;
}

void to_json(Json& j, const SidebarItem& item) {
    j = Json::object();
    j["id"] = item.id;
    jsonSetIfPresent(j, "parentID", item.parentID);
    jsonSetIfPresent(j, "title", item.title);
    j["children"] = item.children;
    j["isUnread"] = item.isUnread;
    j["createdAt"] = SidebarJson::date(item.createdAt);
    j["data"] = item.data;
    if (item.folderIcon) j["folderIcon"] = rawValue(*item.folderIcon);
    if (item.folderSymbol) j["folderSymbol"] = rawValue(*item.folderSymbol);
    if (item.liveFolder) j[item.liveFolder->source == LiveFolderSource::plugin ? "pluginFolder" : "liveFolder"] = *item.liveFolder;
    jsonSetIfPresent(j, "tabGroup", item.tabGroup);
    jsonSetIfPresent(j, "linkGroup", item.linkGroup);
    jsonSetIfPresent(j, "linkGroupSource", item.linkGroupSource);
}

void from_json(const Json& j, SidebarItem& item) {
    requireObject(j, "an item");
    SidebarItem out;
    out.id = jsonRequire<UUID>(j, "id");
    out.parentID = jsonRequireIfPresent<UUID>(j, "parentID");
    out.title = jsonRequireIfPresent<std::string>(j, "title");
    out.children = jsonRequire<std::vector<UUID>>(j, "children");
    out.isUnread = jsonRequire<bool>(j, "isUnread");
    out.createdAt = requireDate(j, "createdAt");
    from_json(SidebarJson::requireMember(j, "data"), out.data);
    out.folderIcon = namedIfPresent<FolderIconStyle>(j, "folderIcon");
    out.folderSymbol = namedIfPresent<FolderSymbol>(j, "folderSymbol");
    const Json* live = presentMember(j, "pluginFolder");
    if (!live) live = presentMember(j, "liveFolder");
    if (live) {
        LiveFolderData folder;
        from_json(*live, folder);
        out.liveFolder = std::move(folder);
    }
    out.tabGroup = jsonRequireIfPresent<bool>(j, "tabGroup");
    out.linkGroup = jsonRequireIfPresent<bool>(j, "linkGroup");
    out.linkGroupSource = jsonRequireIfPresent<UUID>(j, "linkGroupSource");
    item = std::move(out);
}

}  // namespace morvane
