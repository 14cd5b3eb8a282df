#pragma once
#include <string>
#include <string_view>

#include <webkit/webkit.h>

#include "MorvaneCore/Links/OutlookPreview.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// Asks the Outlook tab's page for its unread mail and day. The script carries the user's sign-in,
// so it runs only in a page confirmed as an https page on one of Outlook's hosts (checked here and
// again by the page itself, should it have moved on meanwhile), in a script world of its own
// where the page's scripts can neither read nor wrap what it sends. Any other page gets nothing
// and the answer is `failed`.
namespace OutlookPreviewFetch {
inline constexpr const char* world = "morvane-outlook-preview";
Task<OutlookPreview::Fetch> run(WebKitWebView* view, OutlookPreview::Service service, Date from, Date to);
// The function body `run` evaluates: the fetch script behind the page's own check that it is an
// https page on `host`; elsewhere it gives null and sends nothing.
std::string guardedScript(std::string_view host, const OutlookPreview::Service& service, Date from, Date to);
}  // namespace OutlookPreviewFetch

}  // namespace morvane
