#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

// The tab switcher beside its cards' order: a split card's panes, the windows it lists, its keys.

// The panes of a split card side by side, in the card's points.
namespace SwitcherSplitLayout {

inline constexpr double inset = 4;
inline constexpr double gap = 4;

struct Size {
    double width = 0, height = 0;
};
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// Edges on half points; the last pane ends exactly at the inset.
std::vector<Rect> paneFrames(Size card, const std::vector<double>& widths);
std::optional<double> paneAspect(Size card, const std::vector<double>& widths, int pane);

}  // namespace SwitcherSplitLayout

namespace SwitcherWindows {

// As the accessibility interface reports a window ("AXWindow", "AXStandardWindow", "AXDialog").
struct Window {
    std::optional<std::string> role, subrole;
    bool hasCloseButton = false, hasMinimizeButton = false;
    bool operator==(const Window&) const = default;
};

bool lists(const Window& window);

}  // namespace SwitcherWindows

namespace TabSwitcherKeys {

struct Action {
    enum class Kind { move, commit, cancel };
    Kind kind = Kind::cancel;
    int step = 0;  // +1 forward, -1 backward, for a move

    static Action move(int step) { return {Kind::move, step}; }
    static Action commit() { return {Kind::commit, 0}; }
    static Action cancel() { return {Kind::cancel, 0}; }
    bool operator==(const Action& other) const { return kind == other.kind && (kind != Kind::move || step == other.step); }
};

// By the layout-independent virtual key code of the platform's keyboards.
std::optional<Action> action(std::uint16_t keyCode, bool shift);
// By a GDK key value, for the same keys; Shift+Tab arrives as ISO_Left_Tab.
std::optional<Action> actionForKeyval(std::uint32_t keyval, bool shift);

}  // namespace TabSwitcherKeys

}  // namespace morvane
