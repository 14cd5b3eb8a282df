#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Page/MobileLoadFailure.h"
#include "MorvaneKit/Browser/LoadErrors.h"

namespace morvane {
namespace {

// Only a refused certificate asks for the certificate warning and only the engine's own
// cancellation shows nothing; a server that does not speak TLS, or a handshake or connection
// that broke off, gets the error page.
TEST(LoadErrors, OnlyARefusedCertificateWarnsAndOnlyAStopShowsNothing) {
    using A = MobileLoadFailure::Answer;
    struct Case {
        int code;
        A answer;
    };
    for (const auto& c : std::vector<Case>{
             {G_TLS_ERROR_BAD_CERTIFICATE, A::certificateWarning},
             {G_TLS_ERROR_NOT_TLS, A::errorPage},
             {G_TLS_ERROR_HANDSHAKE, A::errorPage},
             {G_TLS_ERROR_MISC, A::errorPage},
             {G_TLS_ERROR_EOF, A::errorPage},
             {G_TLS_ERROR_CERTIFICATE_REQUIRED, A::errorPage},
         }) {
        GError* error = g_error_new_literal(G_TLS_ERROR, c.code, "TLS went wrong");
        const LoadError read = loadError(error);
        g_error_free(error);
        EXPECT_EQ(read.domain, MobileLoadFailure::urlErrorDomain) << c.code;
        EXPECT_EQ(read.message, "TLS went wrong") << c.code;
        EXPECT_EQ(MobileLoadFailure::answer(read.domain, read.code), c.answer) << c.code;
    }
    // A stopped load is the engine's own cancellation; GIO's comes from a connection dropped
    // under the page, and gets the error page.
    struct Other {
        GQuark domain;
        int code;
        A answer;
    };
    for (const auto& c : std::vector<Other>{
             {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, A::nothing},
             {G_IO_ERROR, G_IO_ERROR_CANCELLED, A::errorPage},
             {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, A::errorPage},
         }) {
        GError* error = g_error_new_literal(c.domain, c.code, "went wrong");
        const LoadError read = loadError(error);
        g_error_free(error);
        EXPECT_EQ(MobileLoadFailure::answer(read.domain, read.code), c.answer) << g_quark_to_string(c.domain) << " " << c.code;
        EXPECT_FALSE(read.message.empty());
    }
    // Flags the engine reported for the certificate still make any error a certificate failure.
    GError* error = g_error_new_literal(G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, "handshake");
    const LoadError flagged = loadError(error, G_TLS_CERTIFICATE_UNKNOWN_CA);
    g_error_free(error);
    EXPECT_EQ(MobileLoadFailure::answer(flagged.domain, flagged.code), A::certificateWarning);
}

}  // namespace
}  // namespace morvane
