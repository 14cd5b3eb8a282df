#include "MorvaneCore/TabLife/RecentTabOrder.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace morvane {

bool RecentTabOrder::listsPane(bool selected, bool pinned, bool loaded, bool closedWithCmdW) {
    return selected || (!closedWithCmdW && (!pinned || loaded));
}

std::vector<RecentTabOrder::Card> RecentTabOrder::cards(const std::vector<Entry>& entries, std::optional<UUID> current) {
    using Time = std::chrono::system_clock::time_point;
    struct Group {
        UUID key;
        bool split = false;
        std::vector<UUID> panes;
        std::optional<std::pair<UUID, Time>> newest;
    };
    std::vector<Group> groups;
    std::set<UUID> seen;
    for (const Entry& entry : entries) {
        if (!seen.insert(entry.id).second) continue;
        UUID key = entry.split.value_or(entry.id);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.key == key; });
        if (group == groups.end()) {
            groups.push_back({key, entry.split.has_value(), {}, std::nullopt});
            group = groups.end() - 1;
        }
        group->panes.push_back(entry.id);
        // Any real time is later than the distant past; equal times keep the earlier entry.
        if (entry.lastActive && (!group->newest || *entry.lastActive > group->newest->second))
            group->newest = std::pair{entry.id, *entry.lastActive};
    }

    struct Ranked {
        Card card;
        Time newest;
        bool holdsCurrent;
        std::size_t appeared;
    };
    std::vector<Ranked> ranked;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        if (!g.newest) continue;
        bool holdsCurrent = current && std::find(g.panes.begin(), g.panes.end(), *current) != g.panes.end();
        ranked.push_back({Card{g.key, g.panes, holdsCurrent ? *current : g.newest->first, g.split}, g.newest->second,
                          holdsCurrent, i});
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.holdsCurrent != b.holdsCurrent) return a.holdsCurrent;
        if (a.newest != b.newest) return a.newest > b.newest;
        return a.appeared < b.appeared;
    });
    std::vector<Card> out;
    for (Ranked& r : ranked) out.push_back(std::move(r.card));
    return out;
}

std::vector<UUID> RecentTabOrder::ordered(const std::vector<Entry>& entries, std::optional<UUID> current) {
    std::vector<UUID> out;
    for (const Card& card : cards(entries, current)) out.push_back(card.opens);
    return out;
}

namespace {
double snap(double x) { return std::round(x * 2) / 2; }  // std::round takes halves away from zero
}  // namespace

std::vector<SwitcherSplitLayout::Rect> SwitcherSplitLayout::paneFrames(Size card, const std::vector<double>& widths) {
    const std::size_t n = widths.size();
    if (n == 0) return {};
    double sum = 0;
    for (double w : widths)
        if (w > 0) sum += w;
    const double room = card.width - 2 * inset - gap * static_cast<double>(n - 1);
    std::vector<Rect> out;
    double before = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double fraction = sum > 0 ? std::max(widths[i], 0.0) / sum : 1.0 / static_cast<double>(n);
        double spacing = gap * static_cast<double>(i);
        double left = snap(inset + before + spacing);
        double right = i + 1 == n ? snap(inset + room + gap * static_cast<double>(n - 1))
                                  : snap(inset + before + room * fraction + spacing);
        out.push_back({left, inset, std::max(0.0, right - left), card.height - 2 * inset});
        before += room * fraction;
    }
    return out;
}

std::optional<double> SwitcherSplitLayout::paneAspect(Size card, const std::vector<double>& widths, int pane) {
    auto frames = paneFrames(card, widths);
    if (pane < 0 || static_cast<std::size_t>(pane) >= frames.size()) return std::nullopt;
    const Rect& frame = frames[static_cast<std::size_t>(pane)];
    double height = std::abs(frame.height);
    if (!(height > 0) || !(frame.width > 0)) return std::nullopt;
    return frame.width / height;
}

bool SwitcherWindows::lists(const Window& window) {
    if (window.role != "AXWindow") return false;
    return window.hasCloseButton || window.hasMinimizeButton || window.subrole == "AXStandardWindow" ||
           window.subrole == "AXDialog";
}

std::optional<TabSwitcherKeys::Action> TabSwitcherKeys::action(std::uint16_t keyCode, bool shift) {
    switch (keyCode) {
    case 48: return Action::move(shift ? -1 : 1);          // Tab
    case 50:                                               // grave accent
    case 10: return Action::move(shift ? 1 : -1);          // the ISO section key
    case 123: return Action::move(-1);                     // left arrow
    case 124: return Action::move(1);                      // right arrow
    case 36:
    case 76: return Action::commit();                      // Return, keypad Enter
    case 53: return Action::cancel();                      // Escape
    default: return std::nullopt;
    }
}

std::optional<TabSwitcherKeys::Action> TabSwitcherKeys::actionForKeyval(std::uint32_t keyval, bool shift) {
    switch (keyval) {
    case 0xff09: return action(48, shift);     // Tab
    case 0xfe20: return action(48, true);      // ISO_Left_Tab: Tab with Shift
    case 0x60:                                 // grave
    case 0xfe50: return action(50, shift);     // dead_grave
    case 0x7e: return action(50, true);        // asciitilde: grave with Shift on most layouts
    case 0xa7: return action(10, shift);       // section
    case 0xff51: return action(123, shift);    // Left
    case 0xff53: return action(124, shift);    // Right
    case 0xff0d: return action(36, shift);     // Return
    case 0xff8d: return action(76, shift);     // KP_Enter
    case 0xff1b: return action(53, shift);     // Escape
    default: return std::nullopt;
    }
}

}  // namespace morvane
