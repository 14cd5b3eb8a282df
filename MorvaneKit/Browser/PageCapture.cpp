#include "MorvaneKit/Browser/PageCapture.h"
#include "MorvaneCore/Foundation/Json.h"

#include <string>

#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane::PageCapture {

namespace {

constexpr const char* captureWorld = "morvane";

// The script's value as decoded JSON; none when there is no script or no readable answer.
Task<std::optional<Json>> answer(GObjectRef<WebKitWebView> view, std::optional<std::string> script) {
    if (!script) co_return std::nullopt;
    auto text = co_await PageScriptCall::evaluate(view.get(), PageScriptCall::mainFrame(view.get()), captureWorld,
                                                  "return JSON.stringify(" + *script + ");", {});
    if (!text || !*text) co_return std::nullopt;
    auto decoded = parseJson(**text);
    if (!decoded) co_return std::nullopt;
    co_return std::move(*decoded);
}

}  // namespace

Task<std::optional<ContentCapture::PickerStack>> stackAt(WebKitWebView* view, Point devicePixel) {
    auto decoded = co_await answer(GObjectRef<WebKitWebView>::retain(view), ContentCapture::pickerScript(devicePixel.x, devicePixel.y));
    if (!decoded) co_return std::nullopt;
    co_return ContentCapture::pickerStack(*decoded);
}

Task<std::optional<Rect>> imageRectAt(WebKitWebView* view, Point devicePixel, double scale, Rect pageBounds) {
    auto decoded = co_await answer(GObjectRef<WebKitWebView>::retain(view), ContentCapture::imageRectScript(devicePixel.x, devicePixel.y));
    if (!decoded) co_return std::nullopt;
    co_return ContentCapture::elementRect(*decoded, scale, pageBounds);
}

Task<std::optional<Rect>> elementRectAt(WebKitWebView* view, Point devicePixel, bool deeper, double scale, Rect pageBounds) {
    auto stack = co_await stackAt(view, devicePixel);
    if (!stack) co_return std::nullopt;
    co_return ContentCapture::elementRect(ContentCapture::choose(*stack, deeper), scale, pageBounds);
}

}  // namespace morvane::PageCapture
