#include "MorvaneKit/Browser/LoadErrors.h"

#include <webkit/webkit.h>

#include "MorvaneCore/Page/MobileLoadFailure.h"

namespace morvane {

namespace {

using MobileLoadFailure::urlErrorDomain;
using MobileLoadFailure::webKitErrorDomain;

// The first flag that says most about the certificate: its dates, its name, then its issuer.
LoadError certificateError(GTlsCertificateFlags flags, std::string message) {
    const std::string domain(urlErrorDomain);
    if (flags & G_TLS_CERTIFICATE_EXPIRED) return {domain, -1201, std::move(message), -67818};
    if (flags & G_TLS_CERTIFICATE_NOT_ACTIVATED) return {domain, -1204, std::move(message), -67819};
    if (flags & G_TLS_CERTIFICATE_BAD_IDENTITY) return {domain, -1202, std::move(message), -67602};
    if (flags & G_TLS_CERTIFICATE_UNKNOWN_CA) return {domain, -1202, std::move(message), -67843};
    return {domain, -1200, std::move(message), std::nullopt};
}

// Only a refused certificate is a certificate failure: a server that does not speak TLS, or a
// handshake that broke off, is a connection that failed and gets the error page.
LoadError tlsError(int code, std::string message) {
    const std::string domain(urlErrorDomain);
    switch (code) {
    case G_TLS_ERROR_BAD_CERTIFICATE: return certificateError(G_TLS_CERTIFICATE_GENERIC_ERROR, std::move(message));
    case G_TLS_ERROR_CERTIFICATE_REQUIRED: return {domain, -1206, std::move(message), std::nullopt};
    case G_TLS_ERROR_EOF: return {domain, -1005, std::move(message), std::nullopt};
    default: return {domain, -1011, std::move(message), std::nullopt};
    }
}

int ioCode(int code) {
    switch (code) {
    case G_IO_ERROR_TIMED_OUT: return -1001;
    case G_IO_ERROR_CONNECTION_REFUSED:
    case G_IO_ERROR_HOST_UNREACHABLE: return -1004;
    case G_IO_ERROR_NETWORK_UNREACHABLE: return -1009;
    case G_IO_ERROR_CONNECTION_CLOSED: return -1005;
    case G_IO_ERROR_INVALID_DATA: return -1011;
    default: return -1;
    }
}

}  // namespace

LoadError loadError(const GError* error, std::optional<GTlsCertificateFlags> tlsErrors) {
    std::string message = error && error->message ? error->message : "";
    if (tlsErrors && *tlsErrors) return certificateError(*tlsErrors, std::move(message));
    const std::string url(urlErrorDomain), web(webKitErrorDomain);
    if (!error) return {url, -1, std::move(message), std::nullopt};
    if (error->domain == G_TLS_ERROR) return tlsError(error->code, std::move(message));
    if (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_MEDIA_ERROR) return {web, error->code, std::move(message), std::nullopt};
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED: return {url, -999, std::move(message), std::nullopt};
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: return {url, -1002, std::move(message), std::nullopt};
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: return {url, -1100, std::move(message), std::nullopt};
        default: return {url, -1, std::move(message), std::nullopt};
        }
    }
    if (error->domain == G_RESOLVER_ERROR) return {url, -1003, std::move(message), std::nullopt};
    // The engine reports a stopped load in its own domain; GIO's "cancelled" reaches a page only
    // when the connection was dropped under it (an https address on a server that does not speak
    // TLS), which is a failed connection with a message that says so.
    if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED)
        return {url, -1005, "The connection closed before the server answered.", std::nullopt};
    if (error->domain == G_IO_ERROR) return {url, ioCode(error->code), std::move(message), std::nullopt};
    return {url, -1, std::move(message), std::nullopt};
}

}  // namespace morvane
