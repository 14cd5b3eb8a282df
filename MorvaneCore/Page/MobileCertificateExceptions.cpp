/*
 * Remembers which certificate the user accepted on which host, and words the warning. allow() and
 * allows() lower-case both parts alike, so a lookup matches whatever the case.
 */
#include "MorvaneCore/Page/MobileCertificateExceptions.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

void MobileCertificateExceptions::allow(std::string_view host, std::string_view fingerprint) {
    // Without a fingerprint the exception would not name a certificate, so none is stored, and
    // allows() refuses an empty one as well.
    if (fingerprint.empty()) return;
    accepted.emplace(Text::lowercased(host), Text::lowercased(fingerprint));
}

bool MobileCertificateExceptions::allows(std::string_view host, std::string_view fingerprint) const {
    return !fingerprint.empty() && accepted.contains({Text::lowercased(host), Text::lowercased(fingerprint)});
}

std::string MobileCertificateExceptions::warningTitle(std::string_view) {
    return "This connection is not private";
}

std::string MobileCertificateExceptions::warningMessage(std::string_view host) {
    return "Morvane can't verify the identity of " + std::string(host) +
           ". Someone may be pretending to be this site. Go on only if you know why its certificate can't be checked.";
}

}  // namespace morvane
