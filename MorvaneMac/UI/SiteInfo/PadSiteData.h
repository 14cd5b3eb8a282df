#pragma once
#include <functional>
#include <string>

#include <webkit/webkit.h>

namespace morvane::PadSiteData {

// The number of cookies of the view's own network session that belong to `host`.
void cookieCount(WebKitWebView* view, const std::string& host, std::function<void(int)> done);
// Removes the host's cookies one by one, then the website-data records named for it; runs to
// its end even when the asking view or popover goes first.
void clearSiteData(WebKitWebView* view, const std::string& host, std::function<void()> done);

}  // namespace morvane::PadSiteData
