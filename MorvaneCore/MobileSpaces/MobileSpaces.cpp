/*
 * Reads a synced sidebar document and flattens its tree for display. document() tries the strict
 * reader on the whole text and, if that fails, salvages it piece by piece, so one bad entry does
 * not lose the rest. The views then index the items by id and walk down from each space's Pinned
 * and Today containers: spaces() gives rows that respect open folders, and tabsWithPlace() gives
 * the tabs whether folders are open or not. The indexes and ordered lists point into the document,
 * which must stay alive and unchanged while they are used.
 */
#include "MorvaneCore/MobileSpaces/MobileSpaces.h"

#include <exception>
#include <unordered_map>

#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/JsonScanner.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Sidebar/SidebarCoding.h"

namespace morvane::MobileSpaces {

namespace {

using Members = std::vector<std::pair<std::string, std::string_view>>;

// The value of a key, the last one when it repeats; none when missing or null.
std::optional<std::string_view> member(const Members& members, std::string_view key) {
    std::optional<std::string_view> out;
    for (const auto& [name, value] : members)
        if (name == key) out = value;
    // Checked after the loop, so a later null hides an earlier value of the same key. Values are
    // raw JSON text, which is why null is compared as a word and a string still needs decoding.
    if (out && *out == "null") return std::nullopt;
    return out;
}

std::optional<UUID> readID(std::string_view text) {
    auto s = JsonScanner::decodeString(text);
    if (!s) return std::nullopt;
    return UUID::fromString(*s);
}

// Each element that reads, in order; none when the text is not a list.
template <class T, class Read>
std::optional<std::vector<T>> skippable(std::optional<std::string_view> text, Read&& read) {
    // None is kept apart from an empty list, so callers can refuse the document or choose a
    // default when the list is missing.
    if (!text) return std::nullopt;
    auto elements = JsonScanner::elements(*text);
    if (!elements) return std::nullopt;
    std::vector<T> out;
    out.reserve(elements->size());
    for (std::string_view element : *elements)
        if (std::optional<T> value = read(element)) out.push_back(std::move(*value));
    return out;
}

template <class T>
std::optional<T> strictly(std::string_view text, T (*read)(std::string_view)) {
    // The strict readers report bad input by throwing; turning that into none lets callers skip
    // one element or fall back.
    try {
        return read(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A folder or split that its own reader refuses keeps its place in the tree.
std::optional<SidebarItem> reducedItem(std::string_view text) {
    auto fields = JsonScanner::members(text);
    if (!fields) return std::nullopt;
    auto id = member(*fields, "id").and_then(readID);
    auto data = member(*fields, "data").and_then(JsonScanner::members);
    if (!id || !data) return std::nullopt;
    bool folder = false, split = false;
    for (const auto& [key, value] : *data) {
        folder |= key == "folder";
        split |= key == "split";
    }
    // Exactly one of the two keys must be present. Data with neither, such as a tab's, or with
    // both is refused, and the item is dropped.
    if (folder == split) return std::nullopt;

    SidebarItem out;
    out.id = *id;
    // The folder's or split's own data is replaced by defaults; the id, title and children below
    // are what hold the tree together.
    out.data = folder ? ItemData(FolderData{}) : ItemData(SplitData{});
    out.parentID = member(*fields, "parentID").and_then(readID);
    out.title = member(*fields, "title").and_then(JsonScanner::decodeString);
    // Child ids that do not read are skipped, and a missing list counts as no children.
    out.children = skippable<UUID>(member(*fields, "children"), readID).value_or(std::vector<UUID>{});
    out.isUnread = member(*fields, "isUnread") == std::optional<std::string_view>("true");
    out.createdAt = member(*fields, "createdAt")
                        .and_then(JsonScanner::decodeString)
                        .and_then([](const std::string& s) { return ISO8601::date(s); })
                        .value_or(Date{});
    return out;
}

std::optional<SidebarItem> syncedItem(std::string_view text) {
    // The strict reading comes first because the reduced one discards data.
    if (auto item = strictly(text, &SidebarCoding::readItem)) return item;
    return reducedItem(text);
}

template <class T>
std::optional<T> decoded(std::string_view text) {
    return decodeJson<T>(text);
}

}  // namespace

std::optional<SidebarDocument> document(std::string_view bytes) {
    // Drops a UTF-8 byte order mark, so that the readers start at the JSON itself.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // A document the desktop wrote whole reads strictly in one pass, to the same result.
    if (auto whole = strictly(bytes, &SidebarCoding::readDocument)) {
        // The piecewise reading below never sets this field, so clearing it keeps both paths
        // equal.
        whole->defaultProfileName.reset();
        return whole;
    }
    auto fields = JsonScanner::members(bytes);
    if (!fields) return std::nullopt;
    auto spaces = skippable<Space>(member(*fields, "spaces"), [](std::string_view s) { return strictly(s, &SidebarCoding::readSpace); });
    // Spaces and items must at least be lists; without either one the document is refused, while
    // bad entries inside them are only skipped.
    if (!spaces) return std::nullopt;
    auto items = skippable<SidebarItem>(member(*fields, "items"), syncedItem);
    if (!items) return std::nullopt;

    SidebarDocument out;
    out.version = member(*fields, "version").and_then(decoded<std::int64_t>).value_or(1);
    if (auto order = skippable<UUID>(member(*fields, "spaceOrder"), readID)) {
        out.spaceOrder = std::move(*order);
    } else {
        // Without a stored order the spaces keep their listed order. This has to run before the
        // list is moved away below.
        for (const Space& space : *spaces) out.spaceOrder.push_back(space.id);
    }
    out.spaces = std::move(*spaces);
    out.favoritesContainerID = member(*fields, "favoritesContainerID").and_then(readID);
    out.items = std::move(*items);
    // Profiles and profile favorites stay none when their list is missing, unlike the order above,
    // which gets a default.
    out.profiles = skippable<BrowserProfile>(member(*fields, "profiles"), decoded<BrowserProfile>);
    out.profileFavorites = skippable<ProfileFavorites>(member(*fields, "profileFavorites"), decoded<ProfileFavorites>);
    return out;
}

namespace {

// Items by id, the first of a repeated id winning.
std::unordered_map<UUID, const SidebarItem*> itemsByID(const SidebarDocument& document) {
    std::unordered_map<UUID, const SidebarItem*> out;
    out.reserve(document.items.size());
    // emplace leaves an existing entry alone, which is what makes the first item win.
    for (const SidebarItem& item : document.items) out.emplace(item.id, &item);
    return out;
}

const SidebarItem* find(const std::unordered_map<UUID, const SidebarItem*>& items, const UUID& id) {
    auto it = items.find(id);
    return it == items.end() ? nullptr : it->second;
}

// One area's rows. Each item is walked at most once, so children that form a cycle or share
// a subtree end the walk.
class RowWalk {
public:
    // Keeps references to both arguments, so the index and the open set must outlive the walk.
    RowWalk(const std::unordered_map<UUID, const SidebarItem*>& items, const std::unordered_set<UUID>& open)
        : items_(items), open_(open) {}

    // Appends the rows under the container; how many it appended.
    std::size_t under(const UUID& container, std::vector<Row>& rows) {
        const std::size_t before = rows.size();
        // Resetting the set lets one RowWalk serve many areas, and an item seen in one area can
        // still appear in another.
        walked_ = {container};
        walk(container, 0, rows);
        return rows.size() - before;
    }

private:
    void walk(const UUID& id, int depth, std::vector<Row>& rows) {
        const SidebarItem* item = find(items_, id);
        if (!item) return;
        for (const UUID& childID : item->children) {
            const SidebarItem* child = find(items_, childID);
            // A child id without an item is passed over, so a partly read document still gives
            // rows.
            if (!child) continue;
            if (const TabData* tab = child->tab()) {
                rows.push_back({childID, Row::Tab{tab->url}, tabTitle(*child, *tab), depth});
            } else if (child->isFolder()) {
                const bool open = open_.contains(childID);
                rows.push_back({childID, Row::Folder{open}, child->title.value_or("Folder"), depth});
                // A closed folder gets its row but no walk, so its contents add no rows. An open
                // folder listed twice gets two rows, with its contents only under the first.
                if (open && walked_.insert(childID).second) walk(childID, depth + 1, rows);
            } else if (walked_.insert(childID).second) {
                walk(childID, depth, rows);  // a split's or container's content stands in its place
            }
        }
    }

    const std::unordered_map<UUID, const SidebarItem*>& items_;
    const std::unordered_set<UUID>& open_;
    std::unordered_set<UUID> walked_;
};

// One area's tabs down to 32 levels, each item walked at most once.
class TabWalk {
public:
    static constexpr int levels = 32;

    TabWalk(const std::unordered_map<UUID, const SidebarItem*>& items, const std::string& space, bool pinned,
            std::vector<TabPlace>& out)
        : items_(items), space_(space), pinned_(pinned), out_(out) {}

    void under(const UUID& container) {
        walked_ = {container};
        walk(container, 0);
    }

private:
    void walk(const UUID& id, int level) {
        // The container is level 0, so its direct children are the first of the 32 levels.
        if (level >= levels) return;
        const SidebarItem* item = find(items_, id);
        if (!item) return;
        for (const UUID& childID : item->children) {
            const SidebarItem* child = find(items_, childID);
            if (!child) continue;
            // Tabs are not entered in the walked set, so a tab listed by two parents gives two
            // places.
            if (const TabData* tab = child->tab()) out_.push_back({child, tab, space_, pinned_});
            else if (walked_.insert(childID).second) walk(childID, level + 1);
        }
    }

    const std::unordered_map<UUID, const SidebarItem*>& items_;
    const std::string& space_;
    bool pinned_;
    std::vector<TabPlace>& out_;
    std::unordered_set<UUID> walked_;
};

}  // namespace

std::vector<const Space*> orderedSpaces(const SidebarDocument& document) {
    std::unordered_map<UUID, const Space*> byID;
    for (const Space& space : document.spaces) byID.emplace(space.id, &space);
    std::vector<const Space*> ordered;
    // With the order [B, X] and the spaces A and B, the result is B, then A: X names no space and
    // is skipped, and A is appended because the order does not mention it.
    const std::unordered_set<UUID> inOrder(document.spaceOrder.begin(), document.spaceOrder.end());
    for (const UUID& id : document.spaceOrder)
        if (auto it = byID.find(id); it != byID.end()) ordered.push_back(it->second);
    for (const Space& space : document.spaces)
        if (!inOrder.contains(space.id)) ordered.push_back(&space);
    // Spaces that have a standalone window are removed last, after both the ordered and the
    // appended ones are in.
    std::erase_if(ordered, [](const Space* space) { return space->standaloneWindowID.has_value(); });
    return ordered;
}

std::vector<SpaceView> spaces(const SidebarDocument& document, const std::unordered_set<UUID>& openFolders) {
    const auto items = itemsByID(document);
    std::vector<SpaceView> out;
    RowWalk walk(items, openFolders);
    for (const Space* space : orderedSpaces(document)) {
        std::vector<Row> rows;
        walk.under(space->pinnedContainerID, rows);
        // The header goes in before the walk so that it stands above its rows; the walk's count,
        // which leaves the header out, then decides whether it stays.
        rows.push_back({space->todayContainerID, Row::TodayHeader{}, "Today", 0});
        if (walk.under(space->todayContainerID, rows) == 0) rows.pop_back();  // no header over an empty Today
        out.push_back({space->id, space->title(), space->emoji, space->symbol, space->theme.colors, std::move(rows)});
    }
    return out;
}

std::vector<TabPlace> tabsWithPlace(const SidebarDocument& document) {
    const auto items = itemsByID(document);
    std::vector<TabPlace> out;
    // Follows the document's own list of spaces, not the stored order that spaces() uses.
    for (const Space& space : document.spaces) {
        if (space.standaloneWindowID) continue;
        // TabWalk holds the title by reference; building it and calling under() in one statement
        // keeps even a temporary title alive for the walk.
        TabWalk(items, space.title(), true, out).under(space.pinnedContainerID);
        TabWalk(items, space.title(), false, out).under(space.todayContainerID);
    }
    return out;
}

std::string tabTitle(const SidebarItem& item, const TabData& tab) {
    // The item's own title wins even when it is empty, while an empty saved title is passed over.
    // After those come the address's host and, failing that, the whole address.
    if (item.title) return *item.title;
    if (!tab.savedTitle.empty()) return tab.savedTitle;
    if (auto url = URL::parse(tab.url))
        if (auto host = url->host()) return *host;
    return tab.url;
}

}  // namespace morvane::MobileSpaces
