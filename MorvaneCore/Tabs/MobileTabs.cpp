/*
 * Keeps the row of open tabs, the selection and the archive of a tablet or phone, and reads and
 * writes them as JSON. Tabs are found by id, and changes asked for with an unknown id leave the
 * document as it was. Two times drive the rest: lastActive decides what goes stale and how the
 * archive is sorted, while lastPicked decides which of several tabs showing a page is switched to.
 * Where a method moves the selection as a user's pick, the tab being left is stamped first, while
 * `selected` still names it.
 */
#include "MorvaneCore/Tabs/MobileTabs.h"

#include <algorithm>

#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Search/MobileSuggestions.h"

namespace morvane {

namespace {

// A template, so a const list yields a const iterator and the same search serves const and
// changing methods. A miss gives the list's end, which callers must test before they dereference.
template <class List>
auto findTab(List& list, UUID id) {
    return std::find_if(list.begin(), list.end(), [&](const MobileTab& tab) { return tab.id == id; });
}

// Latest active first; a stable sort keeps ties in their order.
void sortLatestActiveFirst(std::vector<MobileTab>& list) {
    std::stable_sort(list.begin(), list.end(), [](const MobileTab& a, const MobileTab& b) { return a.lastActive > b.lastActive; });
}

}  // namespace

std::string MobileTab::displayTitle() const {
    if (!title.empty()) return title;
    if (auto parsed = URL::parse(url))
        if (auto host = parsed->host()) return *host;
    return url;
}

void to_json(Json& j, const MobileTab& tab) {
    j = Json{{"id", tab.id},
             {"url", tab.url},
             {"title", tab.title},
             {"lastActive", tab.lastActive},
             {"lastPicked", tab.lastPicked},
             {"isIncognito", tab.isIncognito}};
}

void from_json(const Json& j, MobileTab& tab) {
    if (!j.is_object()) throw JsonDecodingError("a tab must be an object");
    tab.id = jsonRequire<UUID>(j, "id");
    tab.url = jsonRequire<std::string>(j, "url");
    tab.title = jsonRequireOr<std::string>(j, "title", std::string());
    tab.lastActive = jsonRequire<Date>(j, "lastActive");
    // The fallback reads tab.lastActive, so that field has to be filled first.
    tab.lastPicked = jsonRequireOr<Date>(j, "lastPicked", tab.lastActive);
    tab.isIncognito = jsonRequireOr<bool>(j, "isIncognito", false);
}

void to_json(Json& j, const MobileTabsDocument& document) {
    j = Json{{"tabs", document.tabs}, {"archived", document.archived}};
    if (document.selected) j["selected"] = *document.selected;
}

void from_json(const Json& j, MobileTabsDocument& document) {
    if (!j.is_object()) throw JsonDecodingError("the tab document must be an object");
    auto list = [&](std::string_view key) {
        std::vector<MobileTab> out;
        const Json* member = jsonMember(j, key);
        // A missing or null list reads as empty; another kind of value is an error.
        if (!member || member->is_null()) return out;
        if (!member->is_array()) throw JsonDecodingError("\"" + std::string(key) + "\" must be a list of tabs");
        for (const auto& element : *member) out.push_back(element.get<MobileTab>());
        return out;
    };
    document.tabs = list("tabs");
    document.selected = jsonRequireIfPresent<UUID>(j, "selected");
    document.archived = list("archived");
    // A selection that names no open tab is dropped. The check needs the open tabs, so they are
    // read before it.
    if (document.selected && findTab(document.tabs, *document.selected) == document.tabs.end()) document.selected.reset();
}

std::expected<MobileTabsDocument, std::string> MobileTabsDocument::decode(std::string_view text) {
    auto json = parseJson(text);
    if (!json) return std::unexpected("The tab document is not JSON.");
    // The readers above report a malformed tab by throwing; here the exception becomes the error
    // text, so the caller gets a value either way.
    try {
        return json->get<MobileTabsDocument>();
    } catch (const std::exception& error) {
        return std::unexpected(std::string("The tab document could not be read: ") + error.what() + ".");
    }
}

std::string MobileTabsDocument::encode() const { return encodeJson(Json(*this)); }

// Call this before `selected` changes, or the time lands on the wrong tab. The maximum keeps a
// later lastPicked from being turned back by an older `at`.
void MobileTabsDocument::leaveSelected(Date at) {
    if (!selected) return;
    if (auto it = findTab(tabs, *selected); it != tabs.end()) it->lastPicked = std::max(it->lastPicked, at);
}

void MobileTabsDocument::open(MobileTab tab) {
    // The new tab's own lastPicked serves as the moment the old one was left. The id is copied out
    // before the tab is moved into the row.
    leaveSelected(tab.lastPicked);
    selected = tab.id;
    tabs.push_back(std::move(tab));
}

void MobileTabsDocument::add(MobileTab tab) { tabs.push_back(std::move(tab)); }

// Counts as a pick by the user, so both the tab left and the tab reached get a new lastPicked. The
// unknown id is turned away first, since otherwise the current tab would be stamped as left
// without any switch.
void MobileTabsDocument::select(UUID id, Date now) {
    if (findTab(tabs, id) == tabs.end()) return;
    leaveSelected(now);
    findTab(tabs, id)->lastPicked = now;
    walk(id, now);
}

// Selects without touching lastPicked, so passing over a tab this way does not change which one
// tabToSwitchTo prefers.
void MobileTabsDocument::walk(UUID id, Date now) {
    auto it = findTab(tabs, id);
    if (it == tabs.end()) return;
    it->lastActive = now;
    selected = id;
}

void MobileTabsDocument::bringToFront(UUID id, Date now) {
    auto it = findTab(tabs, id);
    if (it == tabs.end()) return;
    // Moves the one tab to the end and keeps the order of the others: bringing B forward in A, B,
    // C, D gives A, C, D, B.
    std::rotate(it, it + 1, tabs.end());
    select(id, now);
}

void MobileTabsDocument::flick(UUID id, Date now) {
    if (findTab(tabs, id) == tabs.end()) return;
    // Saved now because bringToFront changes the selection. With A, B, C in the row and A
    // selected, a flick to B first gives A, C, B; moving A to just before the end then gives C, A,
    // B.
    auto from = selected;
    bringToFront(id, now);
    if (!from || *from == id) return;
    auto it = findTab(tabs, *from);
    if (it == tabs.end()) return;
    // The row ends with the tab left, then the tab flicked to.
    MobileTab left = std::move(*it);
    tabs.erase(it);
    tabs.insert(tabs.end() - 1, std::move(left));
}

// Closing a tab that is not selected leaves the selection alone. Otherwise the next one is, in
// this order, `returningTo` if it is still open, the left neighbour if `showingLeft` asks for it,
// or the tab that takes the closed one's position. The newly selected tab's times stay unchanged.
void MobileTabsDocument::close(UUID id, std::optional<UUID> returningTo, bool showingLeft) {
    auto it = findTab(tabs, id);
    if (it == tabs.end()) return;
    const auto at = std::size_t(it - tabs.begin());
    const bool wasSelected = selected && *selected == id;
    std::optional<UUID> left;
    // The neighbour is looked up before the erase, because rowTab needs the selected tab to be in
    // the row still.
    if (showingLeft && wasSelected)
        if (auto tab = rowTab(-1)) left = tab->id;
    tabs.erase(it);
    if (!wasSelected) return;
    if (returningTo && findTab(tabs, *returningTo) != tabs.end()) {
        selected = returningTo;
    } else if (left) {
        selected = left;
    } else if (!tabs.empty()) {
        // After the erase `at` points to the tab that followed. In A, B, C closing B selects C;
        // closing C clamps position 2 to 1 and selects B.
        selected = tabs[std::min(at, tabs.size() - 1)].id;
    } else {
        selected.reset();
    }
}

void MobileTabsDocument::archive(UUID id, std::optional<UUID> returningTo, bool showingLeft) {
    auto it = findTab(tabs, id);
    if (it == tabs.end()) return;
    // A copy, because close erases the original from the row.
    MobileTab tab = *it;
    close(id, returningTo, showingLeft);
    if (!tab.isIncognito) archived.insert(archived.begin(), std::move(tab));
}

std::size_t MobileTabsDocument::archiveStale(MobileArchiveAfter after, Date now, std::size_t archiveLimit) {
    const auto interval = std::chrono::duration<double>(seconds(after));
    std::vector<MobileTab> stale;
    // A tab idle for exactly the interval already counts: with oneDay, 86400 seconds is stale and
    // 86399 is not. Skipping the selected tab here also keeps `selected` valid after the removal
    // below.
    for (const auto& tab : tabs)
        if (!(selected && *selected == tab.id) && std::chrono::duration<double>(now - tab.lastActive) >= interval) stale.push_back(tab);
    if (stale.empty()) return 0;
    std::set<UUID> ids;
    for (const auto& tab : stale) ids.insert(tab.id);
    std::erase_if(tabs, [&](const MobileTab& tab) { return ids.contains(tab.id); });
    std::vector<MobileTab> kept;
    for (const auto& tab : stale)
        if (!tab.isIncognito) kept.push_back(tab);
    sortLatestActiveFirst(kept);
    // The newly stale tabs go in front of the old archive before the stable sort, so on equal
    // lastActive the newer arrival comes first. The cut to the limit must follow the sort, so that
    // it drops the tabs idle longest.
    kept.insert(kept.end(), archived.begin(), archived.end());
    sortLatestActiveFirst(kept);
    if (kept.size() > archiveLimit) kept.resize(archiveLimit);
    archived = std::move(kept);
    return stale.size();
}

void MobileTabsDocument::restore(UUID id, Date now) {
    auto it = findTab(archived, id);
    if (it == archived.end()) return;
    MobileTab tab = std::move(*it);
    archived.erase(it);
    // Both times are renewed, so that the old lastActive does not make the tab stale again as soon
    // as it loses the selection.
    tab.lastActive = now;
    tab.lastPicked = now;
    leaveSelected(now);
    selected = tab.id;
    tabs.push_back(std::move(tab));
}

void MobileTabsDocument::removeArchived(const std::set<UUID>& ids) {
    std::erase_if(archived, [&](const MobileTab& tab) { return ids.contains(tab.id); });
}

std::optional<MobileTab> MobileTabsDocument::tabToSwitchTo(std::string_view pinnedURL, bool incognito) const {
    const auto key = MobileSuggestions::pageKey(pinnedURL);
    const MobileTab* best = nullptr;
    for (const auto& tab : tabs) {
        if (tab.isIncognito != incognito || MobileSuggestions::pageKey(tab.url) != key) continue;
        // Ends the search even when another matching tab was already found, since the page is on
        // screen.
        if (selected && *selected == tab.id) return std::nullopt;
        // The strict comparison keeps the earlier tab in the row when two were picked at the same
        // time.
        if (!best || tab.lastPicked > best->lastPicked) best = &tab;
    }
    if (!best) return std::nullopt;
    return *best;
}

std::optional<MobileTab> MobileTabsDocument::selectedTab() const {
    if (!selected) return std::nullopt;
    if (auto it = findTab(tabs, *selected); it != tabs.end()) return *it;
    return std::nullopt;
}

std::optional<std::size_t> MobileTabsDocument::rowIndexOfSelected(const std::vector<MobileTab>& list) const {
    if (!selected) return std::nullopt;
    auto it = findTab(list, *selected);
    if (it == list.end()) return std::nullopt;
    return std::size_t(it - list.begin());
}

std::optional<MobileTab> MobileTabsDocument::rowTab(int beside) const {
    auto at = rowIndexOfSelected(tabs);
    if (!at) return std::nullopt;
    // Signed arithmetic, so that -1 beside the first tab gives -1 and is refused instead of
    // wrapping to a huge index.
    const long place = long(*at) + beside;
    if (place < 0 || place >= long(tabs.size())) return std::nullopt;
    return tabs[std::size_t(place)];
}

std::vector<MobileTab> MobileTabsDocument::buttonPreview() const {
    std::vector<MobileTab> out;
    auto at = rowIndexOfSelected(tabs);
    // Without a selected tab in the row the count starts past the end, so the last two tabs are
    // shown. In A, B, C with C selected the result is B, A; with A selected it is empty.
    const std::size_t end = at ? *at : tabs.size();
    for (std::size_t i = end; i > 0 && out.size() < 2; --i) out.push_back(tabs[i - 1]);
    return out;
}

std::optional<MobileTab> MobileTabsDocument::previousTab() const {
    auto preview = buttonPreview();
    if (preview.empty()) return std::nullopt;
    return preview.front();
}

// When the selected tab is at the front and has a neighbour, the focus falls on that neighbour: A,
// B, C with C selected gives B, but with B selected gives B itself. Without a selection it is the
// front tab.
std::optional<MobileTab> MobileTabsDocument::switcherFocus() const {
    if (auto at = rowIndexOfSelected(tabs)) {
        if (*at + 1 == tabs.size() && *at > 0) return tabs[*at - 1];
        return tabs[*at];
    }
    if (tabs.empty()) return std::nullopt;
    return tabs.back();
}

std::vector<MobileTab> MobileTabsDocument::suggestedTabs() const {
    std::vector<MobileTab> out;
    for (const auto* list : {&tabs, &archived})
        for (const auto& tab : *list)
            if (!tab.isIncognito) out.push_back(tab);
    sortLatestActiveFirst(out);
    return out;
}

std::string MobileTabsDocument::exportText() const {
    std::string out;
    for (const auto& tab : tabs) {
        if (tab.isIncognito) continue;
        // The gap is written before each tab but the first one exported, so skipped incognito tabs
        // leave no stray blank lines.
        if (!out.empty()) out += "\n\n";
        out += tab.displayTitle() + "\n" + tab.url;
    }
    return out;
}

MobileTabsDocument MobileTabsDocument::forDisk() const {
    MobileTabsDocument copy = *this;
    std::erase_if(copy.tabs, [](const MobileTab& tab) { return tab.isIncognito; });
    // If the selected tab was removed from the copy, the last remaining tab takes over, so the
    // stored selection still names a stored tab. The live document keeps its own selection.
    if (copy.selected && findTab(copy.tabs, *copy.selected) == copy.tabs.end()) {
        if (copy.tabs.empty()) copy.selected.reset();
        else copy.selected = copy.tabs.back().id;
    }
    return copy;
}

}  // namespace morvane
