/*
 * Reduces an address to its origin and builds from it the single DevTools command and the kind of
 * reload for the data to be cleared.
 */
#include "MorvaneCore/Chromium/SiteDataClearing.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::SiteDataClearing {

std::optional<std::string> origin(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !url->scheme()) return std::nullopt;
    auto host = url->encodedHost();
    if (!host || host->empty()) return std::nullopt;
    std::string name = Text::lowercased(*host);
    // A colon in the host means an IPv6 address, which needs brackets to keep its colons apart
    // from the port's: ::1 becomes [::1].
    if (name.find(':') != std::string::npos && !name.starts_with('[')) name = "[" + name + "]";
    std::string out = Text::asciiLowercased(*url->scheme()) + "://" + name;
    if (auto port = url->port()) out += ":" + std::to_string(*port);
    return out;
}

std::optional<Plan> plan(Kind kind, std::string_view address) {
    auto site = origin(address);
    if (!site) return std::nullopt;
    switch (kind) {
    case Kind::cookies: return Plan{{"Storage.clearDataForOrigin", {{"origin", *site}, {"storageTypes", "cookies"}}}, Reload::normal};
    // Carries no origin, so it empties the cache for the whole browser, yet an address without an
    // origin still gets no plan.
    case Kind::cache: return Plan{{"Network.clearBrowserCache", {}}, Reload::normal};
    case Kind::siteData:
        return Plan{{"Storage.clearDataForOrigin", {{"origin", *site}, {"storageTypes", std::string(everything)}}},
                    Reload::ignoringCache};
    }
    return std::nullopt;
}

}  // namespace morvane::SiteDataClearing
