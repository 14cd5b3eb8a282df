#pragma once
#include <optional>
#include <string>

#include <gio/gio.h>

namespace morvane {

// A failed load in the words of the load-failure and error-page rules: WebKitGTK's and GIO's
// errors read as the URL-loading and web-engine domains with their codes, and a certificate's
// flags as the trust status those rules read.
struct LoadError {
    std::string domain;
    int code = 0;
    std::string message;
    std::optional<int> trustError;  // for a certificate failure, when its flags tell one
    bool operator==(const LoadError&) const = default;
};

// `tlsErrors`: the flags the engine reported for the failing certificate, when it did.
LoadError loadError(const GError* error, std::optional<GTlsCertificateFlags> tlsErrors = std::nullopt);

}  // namespace morvane
