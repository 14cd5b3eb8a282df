#include "MorvaneCore/Foundation/SiteHost.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::string_view withoutLeadingWWW(std::string_view host) {
    return host.starts_with("www.") ? host.substr(4) : host;
}

std::string siteKey(std::string_view host) {
    return std::string(withoutLeadingWWW(Text::lowercased(host)));
}

}  // namespace morvane
