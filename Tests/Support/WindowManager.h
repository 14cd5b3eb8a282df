#pragma once

namespace morvane::test {

// Sends the X window what a window manager sends when the user clicks its close button (a
// WM_DELETE_WINDOW client message), over a connection of its own to the display (the default
// one when null). True once sent.
bool sendCloseButton(unsigned long xid, const char* display = nullptr);

}  // namespace morvane::test
