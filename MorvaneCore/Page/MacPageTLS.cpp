/*
 * Corrects the class that the address alone gives with the engine's TLS facts, which count only
 * when recorded for exactly this address.
 */
#include "MorvaneCore/Page/MacPageTLS.h"

namespace morvane {

MobilePageSecurity pageSecurity(std::string_view address, const std::optional<MacPageTLS>& tls) {
    bool concerns = tls && tls->address == address;
    auto security = pageSecurityOf(address, [&](std::string_view) { return concerns && !tls->failed && tls->certificateErrors; });
    if (security == MobilePageSecurity::secure && concerns && tls->failed) return MobilePageSecurity::insecure;
    return security;
}

}  // namespace morvane
