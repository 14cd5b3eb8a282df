#include "Tests/Support/WindowManager.h"

// Xlib last: its macros clash with the C++ headers above it.
#include <X11/Xlib.h>

namespace morvane::test {

bool sendCloseButton(unsigned long xid, const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    bool sent = XSendEvent(display, xid, False, NoEventMask, &event) != 0;
    XCloseDisplay(display);
    return sent;
}

}  // namespace morvane::test
