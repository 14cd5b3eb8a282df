#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

// The phone's read-only view of the desktop's synced sidebar: reading the synced document
// leniently, and the rows and tab lists drawn from it. A synced document is outside input:
// ids may name nothing, repeat, or form cycles, and every walk here ends.
namespace morvane::MobileSpaces {

// The synced document as far as it reads: broken elements are left out, unreadable single
// values take their defaults. None only when the text is not a JSON object or its "spaces"
// or "items" is not a list.
std::optional<SidebarDocument> document(std::string_view bytes);

// The spaces in the user's order (those of `spaceOrder`, then the rest in list order), the
// spaces of blank windows left out; the first of a repeated id counts.
std::vector<const Space*> orderedSpaces(const SidebarDocument& document);

struct Row {
    struct Tab {
        std::string url;
        bool operator==(const Tab&) const = default;
    };
    struct Folder {
        bool open = false;
        bool operator==(const Folder&) const = default;
    };
    struct TodayHeader {
        bool operator==(const TodayHeader&) const = default;
    };
    using Kind = std::variant<Tab, Folder, TodayHeader>;

    UUID id;  // the item shown; the Today container for the header
    Kind kind;
    std::string title;
    int depth = 0;
    bool operator==(const Row&) const = default;
};

struct SpaceView {
    UUID id;
    std::string title;
    std::string emoji;
    std::optional<std::string> symbol;
    std::vector<std::string> colors;  // the theme's hex texts as stored
    std::vector<Row> rows;
    bool operator==(const SpaceView&) const = default;
};

// The spaces as the user orders them, blank-window spaces left out, each with its Pinned rows,
// then a "Today" header and the Today rows when there are any. Only open folders are walked.
std::vector<SpaceView> spaces(const SidebarDocument& document, const std::unordered_set<UUID>& openFolders);

// Points into the document it was listed from, which must outlive it: a list over a large
// synced document copies no items.
struct TabPlace {
    const SidebarItem* item = nullptr;
    const TabData* tab = nullptr;  // the item's tab data
    std::string space;  // the title of the tab's space
    bool pinned = false;  // under the Pinned area, not Today
    bool operator==(const TabPlace&) const = default;
};

// Every tab of every space's Pinned and Today areas, spaces in the document's list order,
// folders walked open or closed, down to 32 levels below the area.
std::vector<TabPlace> tabsWithPlace(const SidebarDocument& document);
std::vector<TabPlace> tabsWithPlace(const SidebarDocument&& document) = delete;

// The item's own title, else the saved title, else the address's host, else the address.
std::string tabTitle(const SidebarItem& item, const TabData& tab);

}  // namespace morvane::MobileSpaces
