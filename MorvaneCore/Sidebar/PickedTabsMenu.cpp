#include "MorvaneCore/Sidebar/PickedTabsMenu.h"

#include <algorithm>

namespace morvane {

const std::vector<std::vector<std::string_view>> PickedTabsMenu::sections{
    {"copyLinks", "share"},
    {"changeIcon", "mute"},
    {"openInSplitView", "duplicate", "moveTo", "newFolder"},
    {"archive", "archiveBelow"},
};

bool PickedTabsMenu::shows(std::string_view key, const Picks& p) {
    if (key == "changeIcon" || key == "mute" || key == "duplicate") return !p.anyEasel;
    if (key == "openInSplitView") return p.count >= 2 && !p.anyInSplit;
    if (key == "archiveBelow") return p.clickedInToday && !p.anyEasel;
    return true;
}

bool PickedTabsMenu::isEnabled(std::string_view key, const Picks& p) {
    if (key == "changeIcon" || key == "archiveBelow") return false;
    if (key == "mute") return p.allMuted || p.anySound;
    if (key == "openInSplitView") return p.paneLimit >= p.count;
    return true;
}

std::string PickedTabsMenu::title(std::string_view key, const Picks& p) {
    const std::string n = std::to_string(p.count);
    if (key == "copyLinks") return "Copy Links";
    if (key == "share") return "Share " + n + " Items\u2026";
    if (key == "changeIcon") return "Change Icon\u2026";
    if (key == "mute") return p.allMuted ? "Unmute" : "Mute";
    if (key == "openInSplitView") return "Open in Split View";
    if (key == "duplicate") return "Duplicate";
    if (key == "moveTo") return "Move to";
    if (key == "newFolder") return "New Folder with " + n + " Items";
    if (key == "archive") return p.anyEasel ? "Archive Items" : "Archive Tabs";
    if (key == "archiveBelow") return "Archive Tabs Below";
    return std::string(key);
}

std::vector<std::vector<std::string_view>> PickedTabsMenu::shown(const Picks& p) {
    std::vector<std::vector<std::string_view>> out;
    for (const auto& section : sections) {
        std::vector<std::string_view> keys;
        std::copy_if(section.begin(), section.end(), std::back_inserter(keys), [&](std::string_view k) { return shows(k, p); });
        if (!keys.empty()) out.push_back(std::move(keys));
    }
    return out;
}

PickedTabsPin::Moves PickedTabsPin::moves(const std::vector<Pick>& picks, bool openPinned) {
    Moves out{!openPinned, {}};
    for (const Pick& p : picks)
        if (p.pinned != out.pin) out.order.push_back(p.id);
    if (openPinned) std::reverse(out.order.begin(), out.order.end());
    return out;
}

}  // namespace morvane
