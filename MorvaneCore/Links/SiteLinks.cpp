#include "MorvaneCore/Links/SiteLinks.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

std::string_view SiteLinks::domain() {
#ifdef MORVANE_SITE_DOMAIN
    return MORVANE_SITE_DOMAIN;
#else
    return "";
#endif
}

std::string SiteLinks::tagged(std::string_view link, Origin origin, std::string_view siteDomain) {
    auto url = URL::parse(link);
    if (!url || url->scheme() != "https" || siteDomain.empty()) return std::string(link);
    auto host = url->host();
    if (!host) return std::string(link);
    std::string lower = Text::asciiLowercased(*host);
    if (lower != siteDomain && lower != "www." + std::string(siteDomain)) return std::string(link);

    std::vector<URLQueryItem> items = url->queryItems().value_or(std::vector<URLQueryItem>{});
    std::erase_if(items, [](const URLQueryItem& i) { return i.name == "utm_source" || i.name == "utm_campaign"; });
    items.push_back({"utm_source", std::string(source)});
    items.push_back({"utm_campaign", std::string(rawValue(origin))});

    const std::string& text = url->absoluteString();
    std::string out = text.substr(0, std::min(text.find('?'), text.find('#')));
    const auto& allowed = PercentEncodeSet::queryValueAllowed();
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += i == 0 ? "?" : "&";
        out += percentEncode(items[i].name, allowed);
        if (items[i].value) out += "=" + percentEncode(*items[i].value, allowed);
    }
    if (auto fragment = url->fragment()) out += "#" + std::string(*fragment);
    if (!URL::parse(out)) return std::string(link);
    return out;
}

}  // namespace morvane
