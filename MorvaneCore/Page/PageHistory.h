#pragma once
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

enum class PageEngine { chromium, webKit };

template <>
struct RawNames<PageEngine> {
    static constexpr std::array<std::string_view, 2> names{"chromium", "webKit"};
};

// A tab page's back and forward list and scroll offset, stored so a page made again takes them back.
struct PageHistory {
    static constexpr double restoreAtTopBelow = 100;
    static constexpr std::size_t reopenable = 25;  // archived tabs whose records are kept
    // An engine state past this size is neither stored nor read back, and the states of one tab
    // list file together stay below the second bound: a tab list file stays small.
    static constexpr std::size_t maxStateBytes = 1 << 20;
    static constexpr std::size_t maxStatesBytes = 16 << 20;
    // The key of the record in a tab's object of the tab list file, and the list of that file
    // that holds the records of archived tabs, as objects of an archive entry's "id" and the record.
    static constexpr std::string_view tabKey = "history";
    static constexpr std::string_view archivedKey = "archived";

    PageEngine engine = PageEngine::webKit;
    std::string url;
    std::string state;  // the engine's opaque bytes
    std::int64_t index = 0;
    std::optional<double> scrollY;
    Date savedAt;
    bool operator==(const PageHistory&) const = default;

    bool restoresAtTop() const { return scrollY && *scrollY < restoreAtTopBelow; }
    // Only into the same engine, at exactly the stored address, never for the engine's own pages.
    bool restores(PageEngine into, std::string_view at) const;
    static bool isChromiumOwnPage(std::string_view url);
    static std::set<UUID> kept(const std::set<UUID>& sidebarTabs, const std::vector<UUID>& archive);
};

// "state" as standard Base64 text, "savedAt" as seconds since the reference date.
Json encodePageHistory(const PageHistory& history);
// Fails whole on a missing required key, an unknown engine or a value of the wrong type.
std::expected<PageHistory, std::string> decodePageHistory(const Json& j);

// The records stored under `tabKey` in the objects of a tab list file's lists ("favorites",
// "tabs" and `archivedKey`), by tab or archive entry id. A record that does not decode, or whose state passes `maxStateBytes`, is
// left out alone, and so is every record after the states read reach `maxStatesBytes`; text
// that is not JSON (or nests too deep) gives none.
std::map<UUID, PageHistory> decodeTabHistories(std::string_view tabList);

}  // namespace morvane
