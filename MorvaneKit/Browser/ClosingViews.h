#pragma once
#include <cstddef>
#include <functional>

#include <webkit/webkit.h>

namespace morvane {

// A view whose tab or window closed lives on, out of sight, until the blank document that
// replaces its page has come in (its load failed, or its process went): let go while it closes, a
// view takes its page down with it, and what the page sends as it goes would pass no request gate.
// A page that never unloads has its web process ended as HungPageRule says; where that process
// also had an open page (a window and its opener), that page loads its address again in a new one,
// and what was typed there is gone. Main thread only.
namespace ClosingViews {

// Keeps the view until its page has unloaded or is ended; a second call changes nothing.
void keep(WebKitWebView* view);
// The page stays open after all (the user chose to stay): the view is no longer kept for it.
void forget(WebKitWebView* view);
bool closing(WebKitWebView* view);

// `reloaded` hears of each open page that loads its address again because a closing page froze
// their web process; `unwatch` with the number given.
std::size_t watchReloads(std::function<void(WebKitWebView* reloaded)> reloaded);
void unwatch(std::size_t watcher);

}  // namespace ClosingViews

}  // namespace morvane
