#pragma once
#include <optional>

#include <webkit/webkit.h>

#include "MorvaneCore/Easel/ContentCapture.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// Asks a page what lies under the pointer while the user captures part of it. The scripts run
// in the agent's world of the main frame, so the page neither sees nor changes them, and lend
// the page no user gesture. Points are device pixels of the view's visible area; results are
// view points (device pixels divided by `scale`) within `pageBounds`. A page that fails to
// answer, or answers with something else, gives none.
namespace PageCapture {

using ContentCapture::Point;
using ContentCapture::Rect;

Task<std::optional<ContentCapture::PickerStack>> stackAt(WebKitWebView* view, Point devicePixel);
// The picture under the point, else the topmost element.
Task<std::optional<Rect>> imageRectAt(WebKitWebView* view, Point devicePixel, double scale, Rect pageBounds);
// The element a lens outlines: the best capture under the point, or with `deeper` the first one
// small enough, shadow roots included.
Task<std::optional<Rect>> elementRectAt(WebKitWebView* view, Point devicePixel, bool deeper, double scale, Rect pageBounds);

}  // namespace PageCapture

}  // namespace morvane
