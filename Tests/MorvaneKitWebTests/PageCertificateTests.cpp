#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unicode/locid.h>
#include <webkit/webkit.h>

#include "MorvaneKit/Browser/PageCertificate.h"
#include "MorvaneKit/Platform/GObjectRef.h"
#include "MorvaneKit/Platform/LoopbackServer.h"
#include "Tests/Support/GtkTestEnvironment.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/TestCertificates.h"

namespace morvane {
namespace {

std::unique_ptr<LoopbackServer> serve(const std::string& pem) {
    GError* error = nullptr;
    auto certificate = GObjectRef<GTlsCertificate>::adopt(g_tls_certificate_new_from_pem(pem.c_str(), -1, &error));
    if (!certificate) {
        ADD_FAILURE() << (error ? error->message : "no certificate");
        g_clear_error(&error);
        return nullptr;
    }
    auto server = LoopbackServer::startTLS(certificate.get());
    if (!server) return nullptr;
    (*server)->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
        responder.send(200, "<title>tls</title><p>hello</p>", "text/html");
    });
    return std::move(*server);
}

// A web view in its own session that loads past certificate errors, so each chain can be read.
struct LoopbackView {
    GObjectRef<WebKitNetworkSession> session = GObjectRef<WebKitNetworkSession>::adopt(webkit_network_session_new_ephemeral());
    WebKitWebView* view = nullptr;
    int finished = 0;
    LoopbackView() {
        webkit_network_session_set_tls_errors_policy(session.get(), WEBKIT_TLS_ERRORS_POLICY_IGNORE);
        view = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session.get(), nullptr)));
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                             if (event == WEBKIT_LOAD_FINISHED) ++static_cast<LoopbackView*>(self)->finished;
                         }),
                         this);
    }
    ~LoopbackView() { g_object_unref(view); }
    bool load(const std::string& uri) {
        int before = finished;
        webkit_web_view_load_uri(view, uri.c_str());
        return test::runUntil([&] { return finished > before; });
    }
    GTlsCertificateFlags errors() const {
        GTlsCertificate* certificate = nullptr;
        GTlsCertificateFlags flags{};
        webkit_web_view_get_tls_info(view, &certificate, &flags);
        return flags;
    }
};

TEST(PageCertificate, ReadsTheChainTheServerPresents) {
    test::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    using namespace std::chrono;
    struct Case {
        std::string name;
        std::optional<std::string> pem;
        std::optional<std::string> issuer;
        int days;
        GTlsCertificateFlags error;
    };
    const std::vector<Case> cases{
        {"signed", certificates.signedLeaf("127.0.0.1", "IP:127.0.0.1", 30), "Morvane Test CA", 30, G_TLS_CERTIFICATE_UNKNOWN_CA},
        {"expired", certificates.signedLeaf("127.0.0.1", "IP:127.0.0.1", -1), "Morvane Test CA", -1, G_TLS_CERTIFICATE_EXPIRED},
        {"other host", certificates.signedLeaf("other.example", "DNS:other.example", 30), "Morvane Test CA", 30,
         G_TLS_CERTIFICATE_BAD_IDENTITY},
        {"self-signed", certificates.selfSigned("127.0.0.1", "IP:127.0.0.1"), std::nullopt, 30, G_TLS_CERTIFICATE_UNKNOWN_CA},
    };
    LoopbackView page;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.pem);
        auto server = serve(*c.pem);
        ASSERT_TRUE(server);
        ASSERT_TRUE(page.load(server->url("/")));
        EXPECT_TRUE(page.errors() & c.error);
        auto certificate = PageCertificate::of(page.view);
        ASSERT_TRUE(certificate);
        EXPECT_EQ(certificate->subject, c.name == "other host" ? "other.example" : "127.0.0.1");
        EXPECT_EQ(certificate->issuer, c.issuer);
        ASSERT_TRUE(certificate->validUntil);
        auto expected = system_clock::now() + hours(24 * c.days);
        EXPECT_LT(abs(duration_cast<minutes>(*certificate->validUntil - expected).count()), 10);
        EXPECT_EQ(certificate->summary(), "Valid until " + certificateDate(*certificate->validUntil, false));
        GTlsCertificate* leaf = nullptr;
        GTlsCertificateFlags flags{};
        ASSERT_TRUE(webkit_web_view_get_tls_info(page.view, &leaf, &flags));
        EXPECT_EQ(certificateFingerprint(leaf).size(), 32u * 3 - 1);
    }
}

TEST(PageCertificate, SummaryLineAndNames) {
    using namespace std::chrono;
    auto date = sys_days{year{2026} / 3 / 4} + hours(12);
    setenv("TZ", "UTC", 1);
    std::string saved = icu::Locale::getDefault().getName();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    EXPECT_EQ((PageCertificate{"a", "CA", date}.summary()), "Valid until Mar 4, 2026");
    EXPECT_EQ(certificateDate(date, true), "March 4, 2026");
    EXPECT_EQ((PageCertificate{"a", "CA", std::nullopt}.summary()), "Issued by CA");
    EXPECT_EQ((PageCertificate{"a", std::nullopt, std::nullopt}.summary()), "Valid");
    icu::Locale::setDefault(icu::Locale(saved.c_str()), status);

    struct Case { std::string name; std::optional<std::string> expected; };
    for (const auto& c : std::vector<Case>{
             {"CN=example.com,O=Example", "example.com"},
             {"O=Example\\, Inc.,CN=Big\\, Name", "Big, Name"},
             {"O=Only Org,C=GB", "Only Org"},
             {"C=GB", "C=GB"},
             {"", std::nullopt},
         })
        EXPECT_EQ(certificateNameSummary(c.name), c.expected) << c.name;
}

TEST(PageCertificateWatch, FollowsCommitsAndIsSilentForTheSameCertificate) {
    test::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    auto first = serve(*certificates.signedLeaf("127.0.0.1", "IP:127.0.0.1", 30));
    auto second = serve(*certificates.selfSigned("127.0.0.1", "IP:127.0.0.1"));
    ASSERT_TRUE(first && second);
    LoopbackView page;
    PageCertificateWatch watch(page.view);
    EXPECT_FALSE(watch.certificate.peek());
    int changes = 0;
    auto arm = [&] { withObservationTracking([&] { (void)watch.certificate.get(); }, [&] { ++changes; }); };
    arm();
    ASSERT_TRUE(page.load(first->url("/")));
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(watch.certificate.peek());
    EXPECT_EQ(watch.certificate.peek()->issuer, "Morvane Test CA");
    arm();
    ASSERT_TRUE(page.load(first->url("/again")));
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(page.load(second->url("/")));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(watch.certificate.peek()->issuer, std::nullopt);
    ASSERT_TRUE(page.load("about:blank"));
    EXPECT_FALSE(watch.certificate.peek());
}

}  // namespace
}  // namespace morvane
