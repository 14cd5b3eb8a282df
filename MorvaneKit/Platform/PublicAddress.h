#pragma once
#include <gio/gio.h>

namespace morvane {

// Not loopback, link-local, private, shared, multicast, unspecified or reserved: an address a
// fetch made for a public page may connect to.
bool isPublicAddress(GInetAddress* address);

}  // namespace morvane
