#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Page/MobilePageSecurity.h"

namespace morvane {

// What the engine last said about the TLS of a page's main frame: the address it concerns,
// whether its load failed on the certificate, and whether the certificate it showed has errors.
struct MacPageTLS {
    std::string address;
    bool failed = false;
    bool certificateErrors = false;
    std::string fingerprint;  // of the leaf, when there was one
    bool operator==(const MacPageTLS&) const = default;
};

// The security class of `address` as the engine's TLS facts correct the address alone: an https
// load that failed on its certificate is not secure, and an https page that shows a certificate
// with errors got there only past a certificate exception.
MobilePageSecurity pageSecurity(std::string_view address, const std::optional<MacPageTLS>& tls);

}  // namespace morvane
