#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "MorvaneCore/Page/MobileLoadFailure.h"
#include "MorvaneCore/Page/MobilePageError.h"
#include "MorvaneKit/Browser/LoadErrors.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/GtkTestEnvironment.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/TestCertificates.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;

// A web view in a session of its own that reads each failed load as the rules do.
struct FailingView {
    GObjectRef<WebKitNetworkSession> session = GObjectRef<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
    WebKitWebView* view = nullptr;
    std::optional<LoadError> failed;
    std::optional<GTlsCertificateFlags> tls;
    // Set while load() waits: the failure of the load before (its error page being replaced, say)
    // can land after the next load starts, and must not be read as the new one's.
    std::string loading;
    bool isCurrent(const char* uri) const { return loading.empty() || (uri && loading == uri); }
    FailingView() {
        view = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session.get(), nullptr)));
        g_signal_connect(view, "load-failed-with-tls-errors",
                         G_CALLBACK(+[](WebKitWebView*, char* uri, GTlsCertificate*, GTlsCertificateFlags flags, gpointer self) -> gboolean {
                             auto* me = static_cast<FailingView*>(self);
                             if (me->isCurrent(uri)) me->tls = flags;
                             return FALSE;
                         }),
                         this);
        g_signal_connect(view, "load-failed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer self) -> gboolean {
                             auto* me = static_cast<FailingView*>(self);
                             if (me->isCurrent(uri)) me->failed = loadError(error, me->tls);
                             return TRUE;
                         }),
                         this);
    }
    ~FailingView() { g_object_unref(view); }
    std::optional<LoadError> load(const std::string& uri) {
        failed.reset();
        tls.reset();
        loading = uri;
        webkit_web_view_load_uri(view, uri.c_str());
        test::runUntil([&] { return failed.has_value(); }, 30s);
        loading.clear();
        return failed;
    }
};

std::unique_ptr<LoopbackServer> serveTLS(const std::string& pem) {
    GError* error = nullptr;
    auto certificate = GObjectRef<GTlsCertificate>::adopt(g_tls_certificate_new_from_pem(pem.c_str(), -1, &error));
    g_clear_error(&error);
    if (!certificate) return nullptr;
    auto server = LoopbackServer::startTLS(certificate.get());
    if (!server) return nullptr;
    (*server)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) { responder.send(200, "<p>hello</p>", "text/html"); });
    return std::move(*server);
}

// A restricted port, a cancelled load and two bad certificates (self-signed, another host's), loaded for real, each read as the
// answer and error page the rules give.
TEST(LoadErrorsPage, RealFailuresReadAsTheRulesCodes) {
    using A = MobileLoadFailure::Answer;
    FailingView page;

    // The engine refuses a restricted port by showing a blank page in its place, without a
    // failure: the rules answer it before loading and tell the blank page for what it is.
    const std::string restricted = "http://127.0.0.1:6000/";
    EXPECT_TRUE(MobileLoadFailure::answersBeforeLoading(restricted, true, false));
    webkit_web_view_load_uri(page.view, restricted.c_str());
    ASSERT_TRUE(test::runUntil([&] {
        const char* uri = webkit_web_view_get_uri(page.view);
        return page.failed || (uri && std::string(uri) == "about:blank" && !webkit_web_view_is_loading(page.view));
    }, 30s));
    if (page.failed) {
        EXPECT_EQ(page.failed->domain, MobileLoadFailure::webKitErrorDomain);
        EXPECT_EQ(page.failed->code, MobileLoadFailure::restrictedPortCode);
    } else {
        EXPECT_TRUE(MobileLoadFailure::isRefusedAsBlank(restricted, webkit_web_view_get_uri(page.view)));
    }
    EXPECT_EQ(MobileLoadFailure::answer(MobileLoadFailure::webKitErrorDomain, MobileLoadFailure::restrictedPortCode, restricted), A::errorPage);

    // A load stopped while the server holds its answer is cancelled, and nothing is shown.
    auto slow = LoopbackServer::start();
    ASSERT_TRUE(slow);
    std::optional<LoopbackResponder> held;
    (*slow)->handle("/", [&](const LoopbackRequest&, LoopbackResponder responder) { held = std::move(responder); });
    page.failed.reset();
    webkit_web_view_load_uri(page.view, (*slow)->url("/").c_str());
    ASSERT_TRUE(test::runUntil([&] { return held.has_value(); }, 30s));
    webkit_web_view_stop_loading(page.view);
    ASSERT_TRUE(test::runUntil([&] { return page.failed.has_value(); }, 30s));
    EXPECT_EQ(page.failed->code, MobileLoadFailure::cancelledCode);
    EXPECT_EQ(MobileLoadFailure::answer(page.failed->domain, page.failed->code), A::nothing);

    test::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    struct Case {
        const char* what;
        std::optional<std::string> pem;
        MobilePageError::Certificate::Kind kind;
    };
    for (const auto& c : std::vector<Case>{
             {"self-signed", certificates.selfSigned("127.0.0.1", "IP:127.0.0.1"), MobilePageError::Certificate::Kind::untrusted},
             {"wrong host", certificates.signedLeaf("other.example", "DNS:other.example", 30), MobilePageError::Certificate::Kind::nameMismatch},
             {"expired", certificates.signedLeaf("127.0.0.1", "IP:127.0.0.1", -1), MobilePageError::Certificate::Kind::expired},
         }) {
        ASSERT_TRUE(c.pem) << c.what;
        auto server = serveTLS(*c.pem);
        ASSERT_TRUE(server) << c.what;
        // A view and session of its own: nothing of the load before (a connection, a late
        // event, a port the system hands out again) reaches this one.
        FailingView secure;
        auto read = secure.load(server->url("/"));
        ASSERT_TRUE(read) << c.what;
        const std::string seen = read->domain + " " + std::to_string(read->code) + " " + read->message;
        EXPECT_TRUE(secure.tls) << c.what << ": " << seen;
        EXPECT_EQ(MobileLoadFailure::answer(read->domain, read->code), A::certificateWarning) << c.what << ": " << seen;
        auto kind = MobilePageError::classify(read->domain, read->code, read->message, MobilePageError::certificate(read->trustError, std::nullopt));
        ASSERT_TRUE(std::holds_alternative<MobilePageError::NotPrivate>(kind)) << c.what;
        EXPECT_EQ(std::get<MobilePageError::NotPrivate>(kind).certificate.kind, c.kind) << c.what;
    }

    // A server that does not speak TLS refuses no certificate: the connection failed, and the
    // error page says so in the engine's words.
    auto plain = LoopbackServer::start();
    ASSERT_TRUE(plain);
    (*plain)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) { responder.send(200, "<p>plain</p>", "text/html"); });
    FailingView secure;
    const std::string http = (*plain)->url("/");
    auto read = secure.load("https" + http.substr(4));
    ASSERT_TRUE(read);
    EXPECT_FALSE(secure.tls);
    EXPECT_FALSE(read->trustError);
    EXPECT_FALSE(MobileLoadFailure::isCertificateCode(read->code)) << read->domain << " " << read->code << " " << read->message;
    EXPECT_EQ(MobileLoadFailure::answer(read->domain, read->code), A::errorPage) << read->domain << " " << read->code << " " << read->message;
    EXPECT_FALSE(read->message.empty());
}

}  // namespace
}  // namespace morvane
