/*
 * Sorts a page address into a security class by its scheme, consulting the caller's callback only
 * for https.
 */
#include "MorvaneCore/Page/MobilePageSecurity.h"

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

MobilePageSecurity pageSecurityOf(std::string_view address, const std::function<bool(std::string_view host)>& certificateAllowed) {
    auto url = URL::parse(address);
    if (!url || !url->scheme()) return MobilePageSecurity::none;
    if (url->hasScheme("https")) {
        auto host = url->host();
        // An empty callback or a missing host counts as no exception, so the page stays secure.
        return host && certificateAllowed && certificateAllowed(*host) ? MobilePageSecurity::dangerous : MobilePageSecurity::secure;
    }
    return url->hasScheme("http") ? MobilePageSecurity::insecure : MobilePageSecurity::none;
}

}  // namespace morvane
