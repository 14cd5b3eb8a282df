/*
 * Turns navigation history JSON into the rows of a back or forward menu, finds the entry a new tab
 * should open, and places the menu's panel on screen. The functions that take a direction read the
 * text through `navigationList`, which accepts or refuses the list as a whole, and then share one
 * walk outwards from the current entry. The lookup by id reads the JSON itself, as it needs no
 * current index. Nothing is kept between calls.
 */
#include "MorvaneCore/History/BackForwardMenu.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::BackForwardMenu {

namespace {

Row rowOf(const Json& entry) {
    return Row{jsonValue(entry, "id", std::int64_t{-1}), jsonValue(entry, "title", std::string()), jsonValue(entry, "url", std::string())};
}

struct NavigationList {
    std::vector<Row> entries;
    std::int64_t currentIndex = 0;
};

std::optional<NavigationList> navigationList(std::string_view history) {
    auto json = parseJson(history);
    if (!json || !json->is_object()) return std::nullopt;
    auto index = jsonOptional<std::int64_t>(*json, "currentIndex");
    const Json* entries = jsonMember(*json, "entries");
    if (!index || !entries || !entries->is_array()) return std::nullopt;
    NavigationList list{{}, *index};
    for (const auto& entry : *entries) {
        // One malformed entry refuses the whole list: leaving it out would shift the later
        // positions, and `currentIndex` counts positions.
        if (!entry.is_object()) return std::nullopt;
        list.entries.push_back(rowOf(entry));
    }
    return list;
}

}  // namespace

std::vector<Row> rows(std::string_view history, Direction direction) {
    auto list = navigationList(history);
    return list ? rows(list->entries, list->currentIndex, direction) : std::vector<Row>{};
}

std::vector<Row> rows(const std::vector<Row>& entries, std::int64_t currentIndex, Direction direction) {
    std::vector<Row> out;
    // Tested while still signed, since a negative index would turn into a huge `std::size_t`. An
    // empty list always ends here.
    if (currentIndex < 0 || currentIndex >= static_cast<std::int64_t>(entries.size())) return out;
    const auto current = static_cast<std::size_t>(currentIndex);
    auto take = [&](const Row& entry) {
        // Entries passed over here do not use up the limit, because the loops below count the rows
        // in `out`.
        if (entry.entryID < 0 || entry.url.empty()) return;
        std::string title = Text::trimmingWhitespaceAndNewlines(entry.title);
        out.push_back(Row{entry.entryID, title.empty() ? displayURL(entry.url) : std::move(title), entry.url});
    };
    if (direction == Direction::back) {
        // The test runs before the decrement, so current = 3 visits 2, 1, 0 and current = 0 visits
        // nothing, without the unsigned index wrapping inside the body.
        for (std::size_t i = current; i-- > 0 && out.size() < maxRows;) take(entries[i]);
    } else {
        for (std::size_t i = current + 1; i < entries.size() && out.size() < maxRows; ++i) take(entries[i]);
    }
    return out;
}

std::string displayURL(std::string_view url) {
    const std::string lower = Text::asciiLowercased(url);
    std::string rest(url);
    for (std::string_view scheme : {"https://", "http://"}) {
        if (lower.starts_with(scheme)) {
            rest.erase(0, scheme.size());
            break;
        }
    }
    // Drops the slash only when it is the sole one left: "example.com/" loses it, "example.com/a/"
    // keeps both.
    if (rest.ends_with('/') && rest.find('/') == rest.size() - 1) rest.pop_back();
    return rest;
}

std::optional<Row> newTabPage(std::string_view history, Direction direction) {
    auto list = navigationList(history);
    if (!list) return std::nullopt;
    auto menu = rows(list->entries, list->currentIndex, direction);
    if (menu.empty()) return std::nullopt;
    // The menu row may hold a trimmed title or an address in its place, so the entry is looked up
    // again by id to return the title as reported.
    for (const auto& entry : list->entries)
        if (entry.entryID == menu.front().entryID) return entry;
    return std::nullopt;
}

std::optional<Row> newTabPage(std::string_view history, std::int64_t entryID) {
    auto json = parseJson(history);
    if (!json || !json->is_object()) return std::nullopt;
    const Json* entries = jsonMember(*json, "entries");
    if (!entries || !entries->is_array()) return std::nullopt;
    for (const auto& entry : *entries) {
        auto id = jsonOptional<std::int64_t>(entry, "id");
        if (!id || *id != entryID) continue;
        auto url = jsonOptional<std::string>(entry, "url");
        // A match without an address ends the search; later entries with the same id are not
        // tried.
        if (!url || url->empty()) return std::nullopt;
        return Row{entryID, jsonValue(entry, "title", std::string()), std::move(*url)};
    }
    return std::nullopt;
}

// Centres the fill on the button, then moves it inside the screen's side margins; the right limit
// is applied last and wins on a very narrow screen. With a button at x 100, 20 wide, on a screen
// from 0 to 1440, the middle is 110, the fill starts at 4 instead of 0, the frame at -2 and the
// tail sits at 6 + 106 = 112.
Layout::Placement Layout::placement(Rect button, Rect screen, std::size_t rows) {
    const double middle = button.x + button.width / 2;
    double fillLeft = std::max(middle - width / 2, screen.x + screenMargin);
    fillLeft = std::min(fillLeft, screen.x + screen.width - (width + screenMargin));
    const Size s = size(rows);
    // y is the frame's lower edge. The -2 is `screenMargin` less `margin`, so a panel held at the
    // bottom still has its fill 4 above the screen's edge.
    const double y = std::max(button.y - screenMargin - s.height, screen.y - 2);
    const double tail = std::clamp(middle - fillLeft, tailMargin, width - tailMargin);
    return {{fillLeft - margin, y, s.width, s.height}, margin + tail};
}

}  // namespace morvane::BackForwardMenu
