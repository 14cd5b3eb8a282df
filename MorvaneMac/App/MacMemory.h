#pragma once

#include <chrono>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GdkFrameClock GdkFrameClock;

namespace morvane::MacMemory {

// Hands the allocator's free pages back to the system on the next idle turn of low priority;
// calls made meanwhile share that turn. Start-up frees much of what it builds (style sheets
// parsed, pictures decoded, lists sorted), and the allocator keeps those pages otherwise.
void trimSoon();

// Trims once the view's first load has finished, or at once without a view.
void trimWhenLoaded(WebKitWebView* view);

// Trims after the clock's frames, at most once every `spacing` and always once after the last:
// drawing in software makes and frees window-sized pictures each frame, which the allocator
// keeps as free heap once such sizes have come and gone.
void trimAfterFrames(GdkFrameClock* clock, std::chrono::milliseconds spacing = std::chrono::seconds(2));

}  // namespace morvane::MacMemory
