#include "MorvaneCore/Foundation/SiteHost.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::string_view withoutLeadingWWW(std::string_view host) {
    return host.starts_with("www.") ? host.substr(4) : host;
}

bool hostIsWithin(std::string_view host, std::string_view domain) { return host == domain || hostIsBelow(host, domain); }

bool hostIsBelow(std::string_view host, std::string_view domain) {
    return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

std::string siteKey(std::string_view host) {
    // Every leading "www." goes, so a key made from a key is the same key: a rule stored under
    // one still matches the host it was made for.
    const std::string lower = Text::lowercased(host);
    std::string_view key = lower;
    while (key.starts_with("www.")) key.remove_prefix(4);
    return std::string(key);
}

}  // namespace morvane
