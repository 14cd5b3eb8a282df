#include "MorvaneKit/Links/OutlookPreviewFetch.h"

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneKit/Browser/PageScriptCall.h"
#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane {

std::string OutlookPreviewFetch::guardedScript(std::string_view host, const OutlookPreview::Service& service, Date from, Date to) {
    return "if (location.protocol !== \"https:\" || location.hostname.toLowerCase() !== " + Json(std::string(host)).dump() +
           ") return null;\nreturn await " + OutlookPreview::fetchScript(service, from, to) + ";";
}

Task<OutlookPreview::Fetch> OutlookPreviewFetch::run(WebKitWebView* view, OutlookPreview::Service service, Date from, Date to) {
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    if (!uri || !OutlookPreview::confirmsOrigin(uri)) co_return CalendarPreview::Failed{};
    const std::string host = Text::lowercased(*URL::parse(uri)->host());
    auto held = GObjectRef<WebKitWebView>::retain(view);
    auto answered = co_await PageScriptCall::evaluate(held.get(), std::nullopt, world, guardedScript(host, service, from, to), {});
    if (!answered || !*answered) co_return CalendarPreview::Failed{};
    co_return OutlookPreview::parse(**answered, host);
}

}  // namespace morvane
