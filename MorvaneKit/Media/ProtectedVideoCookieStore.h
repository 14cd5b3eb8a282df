#pragma once
#include <functional>
#include <vector>

#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Media/ProtectedVideoHandoff.h"

namespace morvane::ProtectedVideoCookieStore {

// The cookie as libsoup makes it, or null when it cannot be made; the caller frees it.
SoupCookie* soupCookie(const ProtectedVideoHandoff::CarriedCookie& cookie);

// Adds each cookie to the session's store, one after another, then tells how many it took.
// A cookie that cannot be made or stored is left out; no cookie is ever logged.
void store(WebKitNetworkSession* session, std::vector<ProtectedVideoHandoff::CarriedCookie> cookies,
           std::function<void(std::size_t stored)> done);

}  // namespace morvane::ProtectedVideoCookieStore
