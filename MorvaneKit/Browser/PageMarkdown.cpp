#include "MorvaneKit/Browser/PageMarkdown.h"

#include "MorvaneCore/Page/MobilePageMarkdown.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Platform/AppResources.h"
#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane::PageMarkdown {

namespace {
constexpr const char* readingWorld = "morvane";

std::optional<std::string> text(const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; }
}  // namespace

Task<std::optional<std::string>> document(WebKitWebView* view) {
    static const std::string script = bundledResource("page-markdown.js").value_or("");
    if (script.empty()) co_return std::nullopt;
    auto held = GObjectRef<WebKitWebView>::retain(view);
    auto answer = co_await PageScriptCall::evaluate(held.get(), PageScriptCall::mainFrame(held.get()), readingWorld, script, {});
    if (!answer || !*answer) co_return std::nullopt;
    auto blocks = MobilePageMarkdown::decode(**answer);
    if (!blocks) co_return std::nullopt;
    co_return MobilePageMarkdown::render(text(webkit_web_view_get_title(held.get())), text(webkit_web_view_get_uri(held.get())), *blocks);
}

}  // namespace morvane::PageMarkdown
