#include "MorvaneCore/TabLife/TabSwitcher.h"

#include <cmath>

namespace morvane {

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
