/*
 * Holds independent rules for window buttons, title-bar double clicks, full-screen state and
 * window-manager roles; only the full-screen rule changes any state.
 */
#include "MorvaneCore/Windows/WindowChrome.h"

#include <cmath>

namespace morvane {

namespace TrafficLightLayout {

// Positions 7, 27, 47 with leading 13 become 13, 33, 53, keeping their spacing. An empty list is
// fine because front() is read only inside the loop.
std::vector<double> originsX(const std::vector<double>& system, double leading) {
    std::vector<double> out;
    out.reserve(system.size());
    for (double x : system) out.push_back(leading + x - system.front());
    return out;
}

double systemPitch(int macOSMajor) { return macOSMajor <= 25 ? 20 : 23; }

bool isCurrentLook(double pitch, int macOSMajor) { return std::fabs(pitch - systemPitch(macOSMajor)) < 0.5; }

}  // namespace TrafficLightLayout

TitleBarDoubleClick TitleBarDoubleClick::from(const std::optional<std::string>& setting) {
    if (setting == "None") return {Action::nothing};
    if (setting == "Minimize") return {Action::minimize};
    return {Action::zoom};
}

// The two "will" events set the coming state ahead of the style mask. The rest copy the mask, so a
// failed transition falls back to what the window really is.
void WindowFullscreenLayout::window(Event event, bool styleMaskFullscreen) {
    switch (event) {
    case Event::willEnter: fullscreen = true; break;
    case Event::willExit: fullscreen = false; break;
    default: fullscreen = styleMaskFullscreen; break;
    }
}

namespace WindowManagers {

// An absent role or subrole equals no string, so such a window is not handled.
bool handles(const Window& window) {
    return window.role == "AXWindow" && window.subrole == "AXStandardWindow" && window.canMove && window.canResize;
}

bool workspaceHolds(const std::optional<std::string>& subrole) {
    return subrole == "AXStandardWindow" || subrole == "AXDialog" || subrole == "AXFloatingWindow";
}

bool yabaiSetsOpacity(const std::optional<std::string>& role, const std::optional<std::string>& subrole) {
    return role == "AXWindow" && workspaceHolds(subrole);
}

}  // namespace WindowManagers

}  // namespace morvane
