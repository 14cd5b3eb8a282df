/*
 * Turns a page's fullscreen changes into steps for its window. The flag enteredForPage is set only
 * along with an enter step, so a window that was already full screen is not asked to leave.
 */
#include "MorvaneCore/PageWindow/PageFullscreenWindow.h"

#include <utility>

namespace morvane {

PageFullscreenWindow::Step PageFullscreenWindow::page(bool fullscreen, bool windowFullscreen, bool closing) {
    if (fullscreen) {
        if (windowFullscreen || closing) return Step::stay;
        enteredForPage = true;
        return Step::enter;
    }
    if (!enteredForPage || !windowFullscreen || closing) return Step::stay;
    enteredForPage = false;
    return Step::leave;
}

bool PageFullscreenWindow::windowFailedToEnterFullScreen() { return std::exchange(enteredForPage, false); }

}  // namespace morvane
