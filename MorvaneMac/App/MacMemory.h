#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace morvane::MacMemory {

// Hands the allocator's free pages back to the system on the next idle turn of low priority;
// calls made meanwhile share that turn. Start-up frees much of what it builds (style sheets
// parsed, pictures decoded, lists sorted), and the allocator keeps those pages otherwise.
void trimSoon();

// Trims once the view's first load has finished, or at once without a view.
void trimWhenLoaded(WebKitWebView* view);

}  // namespace morvane::MacMemory
