#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// One page's pop-ups that the engine blocked, which of them the user opened since, and how
// opening them becomes tabs, with the menu's texts.
struct BlockedPopups {
    struct Popup {
        std::int64_t id = 0;
        std::string url;
        bool operator==(const Popup&) const = default;
    };
    struct Opening {
        Popup popup;
        bool afterEarlierLinks = false;  // the same for every opening of one request
        bool shown = false;              // the first pop-up of the request only
        bool operator==(const Opening&) const = default;
    };

    std::vector<Popup> listed;
    std::set<std::int64_t> opened;
    bool operator==(const BlockedPopups&) const = default;

    // Not yet opened, the first of each address only.
    std::vector<Popup> waiting() const;
    // Two parallel lists, cut to the shorter; opened ids stay only while still listed.
    void update(const std::vector<std::int64_t>& ids, const std::vector<std::string>& urls);
    // The waiting pop-up with that id, or all waiting ones; each marks its whole address opened.
    std::vector<Popup> open(std::optional<std::int64_t> id = std::nullopt);
    bool markOpened(std::string_view url);

    // Tabs to open in order. `routedSpace` gives the space link routing sends an address to, none to stay.
    static std::vector<Opening> openings(const std::vector<Popup>& popups, bool backgroundTabsBelowCurrent, bool pageHasSlot, bool newTabsAtTop,
                                         const std::function<std::optional<UUID>(const std::string&)>& routedSpace);
    static std::string buttonTitle(std::int64_t count);
    static std::string heading(std::int64_t count);
    static std::string openAllTitle(std::int64_t count);
    static std::optional<std::string> site(std::string_view url);
    static std::optional<std::string> allowTitle(std::string_view pageURL);
    // At most `limit` characters (at least 1), "…" last when cut.
    static std::string menuTitle(std::string_view url, std::size_t limit);
};

}  // namespace morvane
