#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The one context menu for several picked sidebar rows: items by section, shown, enabled, titled.
namespace PickedTabsMenu {
struct Picks {
    int count = 0;
    bool anyEasel = false;
    bool clickedInToday = false;
    bool allMuted = false;
    bool anySound = false;
    bool anyInSplit = false;
    int paneLimit = 4;
    bool operator==(const Picks&) const = default;
};

inline constexpr int maxPanes = 4;
extern const std::vector<std::vector<std::string_view>> sections;

// A key not among the items is shown, enabled and its own title.
bool shows(std::string_view key, const Picks& picks);
bool isEnabled(std::string_view key, const Picks& picks);
std::string title(std::string_view key, const Picks& picks);
// The sections with hidden items left out and no empty section.
std::vector<std::vector<std::string_view>> shown(const Picks& picks);
}  // namespace PickedTabsMenu

namespace PickedTabsPin {
struct Pick {
    UUID id;
    bool pinned = false;
};
struct Moves {
    bool pin = false;
    std::vector<UUID> order;  // the rows to move, in the order to move them
    bool operator==(const Moves&) const = default;
};
// Pins when opened on an unpinned row, unpins when opened on a pinned one.
Moves moves(const std::vector<Pick>& picks, bool openPinned);
}  // namespace PickedTabsPin

}  // namespace morvane
