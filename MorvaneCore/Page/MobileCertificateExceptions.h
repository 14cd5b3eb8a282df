#pragma once
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace morvane {

// The certificates whose warning the user chose to go past. An exception names the host and
// the certificate accepted there (its fingerprint), so another bad certificate on the same
// host warns again.
struct MobileCertificateExceptions {
    std::set<std::pair<std::string, std::string>> accepted;  // lower-cased host, fingerprint

    void allow(std::string_view host, std::string_view fingerprint);
    bool allows(std::string_view host, std::string_view fingerprint) const;

    static std::string warningTitle(std::string_view host);
    static std::string warningMessage(std::string_view host);
    bool operator==(const MobileCertificateExceptions&) const = default;
};

}  // namespace morvane
