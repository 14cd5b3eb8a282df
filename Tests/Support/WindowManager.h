#pragma once

namespace morvane::test {

// Sends the X window what a window manager sends when the user clicks its close button (a
// WM_DELETE_WINDOW client message), over a display connection of its own. True once sent.
bool sendCloseButton(unsigned long xid);

}  // namespace morvane::test
