/*
 * Turns developer tools commands into frontend scripts and computes where the page and the tools
 * lie. `command` returns a script at once when the frontend is up; otherwise it leaves it in
 * `waiting`, which `frontendShowsPanel` hands out once. The rectangle, corner and height functions
 * do not touch that state.
 */
#include "MorvaneCore/Chromium/DevToolsFrontend.h"

#include <algorithm>
#include <cmath>

namespace morvane {

// The action may not be registered yet, so the script tries again every 100 ms, up to 49 times. It
// checks `toggled` first because executing the action again would switch the picker off.
const std::string DevToolsFrontendCalls::armPicker =
    "(function(){var n=0;function arm(){import('./ui/legacy/legacy.js').then(function(UI){var r=UI.ActionRegistry.ActionRegistry."
    "instance();if(!r.hasAction('elements.toggle-element-search')){if(++n<50)setTimeout(arm,100);return;}var a=r.getAction('"
    "elements.toggle-element-search');if(!a.toggled())a.execute();});}arm();})();";

DevToolsFrontendCalls::Answer DevToolsFrontendCalls::command(const std::optional<std::string>& command, bool shows, bool frontendUp) {
    std::optional<std::string> action, script;
    if (command && *command == "inspect") {
        // A frontend that is up gets the "inspect" action and no script; otherwise "elements"
        // opens and the picker script waits.
        action = frontendUp ? "inspect" : "elements";
        if (!frontendUp) script = armPicker;
    } else if (command) {
        action = *command;
        if (isPanel(*command)) script = "InspectorFrontendAPI.showPanel('" + *command + "')";
    }
    if (frontendUp) {
        waiting.reset();
        return {action, {script, shows}};
    }
    // This also overwrites with nothing, so a later command without a script cancels the one that
    // waited.
    waiting = script;
    return {action, {std::nullopt, false}};
}

DevToolsFrontendCalls::Step DevToolsFrontendCalls::frontendShowsPanel(bool first) {
    Step step{std::move(waiting), first};
    // A moved-from optional still holds a value, so without the reset the next call would hand out
    // a leftover string.
    waiting.reset();
    return step;
}

MacPopover::Rect DevToolsPlaceholder::pageRect(const MacPopover::Rect& a) const {
    const auto& b = bounds;
    const double rightMargin = std::max(0.0, frontendSize.width - b.maxX());
    const double bottomMargin = std::max(0.0, frontendSize.height - b.maxY());
    // `bounds` measures y downwards and `a` upwards, so the bottom margin becomes the y offset.
    // With `a` and the frontend both 1000 × 800 at the origin and bounds of 600 × 500 at 0, 0, the
    // page gets y 300 and height 500.
    const MacPopover::Rect candidate{a.x + b.x, a.y + bottomMargin, std::max(1.0, a.width - b.x - rightMargin),
                                     std::max(1.0, a.height - b.y - bottomMargin)};
    const double x0 = std::max(candidate.x, a.x), x1 = std::min(candidate.maxX(), a.maxX());
    const double y0 = std::max(candidate.y, a.y), y1 = std::min(candidate.maxY(), a.maxY());
    // Bounds that fall wholly outside the area give the whole area.
    if (x1 <= x0 || y1 <= y0) return a;
    return {x0, y0, x1 - x0, y1 - y0};
}

std::pair<MacPopover::Rect, MacPopover::Rect> DevToolsPlaceholder::besidePage(const MacPopover::Rect& a) {
    double w = std::max(std::round(a.width * 0.4), 320.0);
    // The page's 240 outranks the tools' minimum of 320: a width of 1000 gives the tools 400, 500
    // gives 260, and 200 gives 0.
    w = std::max(std::min(w, a.width - 240), 0.0);
    const MacPopover::Rect page{a.x, a.y, a.width - w, a.height};
    return {page, {page.maxX(), a.y, w, a.height}};
}

int AreaCorners::shared(const MacPopover::Rect& a, const MacPopover::Rect& b) {
    auto same = [](double p, double q) { return std::abs(p - q) < 0.5; };
    const bool left = same(a.x, b.x), right = same(a.maxX(), b.maxX());
    int corners = 0;
    // A corner counts only when both of its edges coincide. y grows upwards, so equal `y` means a
    // common bottom edge.
    if (same(a.y, b.y)) corners |= (left ? bottomLeft : 0) | (right ? bottomRight : 0);
    if (same(a.maxY(), b.maxY())) corners |= (left ? topLeft : 0) | (right ? topRight : 0);
    return corners;
}

double DeveloperBarPanel::height(int rows) {
    // Without rows the formula below would subtract a gap; three rows have two gaps.
    if (rows < 1) return inputHeight;
    return inputHeight + rowsTop + rows * rowHeight + (rows - 1) * rowGap + bottomPadding;
}

}  // namespace morvane
