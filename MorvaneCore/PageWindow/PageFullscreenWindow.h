#pragma once

namespace morvane {

// Whether the window follows a page into and out of full screen; a window the user made full
// screen stays so.
struct PageFullscreenWindow {
    enum class Step { stay, enter, leave };
    bool enteredForPage = false;
    bool operator==(const PageFullscreenWindow&) const = default;

    Step page(bool fullscreen, bool windowFullscreen, bool closing);
    void windowLeftFullScreen() { enteredForPage = false; }
    bool windowFailedToEnterFullScreen();
};

}  // namespace morvane
