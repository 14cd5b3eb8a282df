/*
 * Checks the rules for a page's security class, the site information built on it, certificate
 * exceptions and the upgrade from http to https. The address gives a first class, the engine's TLS
 * facts may correct it, and the class then chooses the rows and texts of MacSiteInfo.
 * MobileCertificateExceptions and MobileHTTPSFirst keep state between calls. For the latter,
 * navigate opens an attempt, and failed, committed or the next navigate closes it, so the order of
 * those calls is part of what is tested.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Page/MacPageTLS.h"
#include "MorvaneCore/Page/MacSiteInfo.h"
#include "MorvaneCore/Page/MobileCertificateExceptions.h"
#include "MorvaneCore/Page/MobileHTTPSFirst.h"
#include "MorvaneCore/Page/MobilePageSecurity.h"
#include "MorvaneCore/Page/MobileSiteInfo.h"

namespace morvane {
namespace {

using S = MobilePageSecurity;
using Row = MacSiteInfo::Row;

TEST(PageSecurity, ClassifiesAddressesAndAsksOnlyForHttpsHosts) {
    struct Case { std::string address; bool allowed; S expected; int asked; };
    // The callback says whether an exception was accepted for the host, so a yes turns https from
    // secure into dangerous. Other schemes must not ask at all, and an address without a scheme
    // has no class.
    for (const auto& c : std::vector<Case>{
             {"https://example.com/a", false, S::secure, 1},
             {"HTTPS://Example.COM", true, S::dangerous, 1},
             {"http://example.com", true, S::insecure, 0},
             {"file:///tmp/a.html", true, S::none, 0},
             {"about:blank", true, S::none, 0},
             {"example.com", true, S::none, 0},
             {"", true, S::none, 0},
         }) {
        // Declared inside the loop so that the count starts at zero for each address.
        int asked = 0;
        EXPECT_EQ(pageSecurityOf(c.address, [&](std::string_view) { ++asked; return c.allowed; }), c.expected) << c.address;
        EXPECT_EQ(asked, c.asked) << c.address;
    }
    EXPECT_TRUE(isUnsafe(S::insecure) && isUnsafe(S::dangerous));
    EXPECT_FALSE(isUnsafe(S::secure) || isUnsafe(S::none));
}

TEST(PageSecurity, TheEnginesTLSFactsCorrectTheAddress) {
    const std::string page = "https://a.b/x";
    struct Case { std::string address; std::optional<MacPageTLS> tls; S expected; };
    // The first flag outranks the second: both set give insecure, the second alone gives
    // dangerous. The facts only correct https addresses; http stays insecure and about:blank stays
    // without a class whatever they say.
    for (const auto& c : std::vector<Case>{
             {page, std::nullopt, S::secure},
             {page, MacPageTLS{page, false, false, ""}, S::secure},
             {page, MacPageTLS{page, true, true, "F1"}, S::insecure},
             {page, MacPageTLS{page, false, true, "F1"}, S::dangerous},
             // Facts about another address say nothing about this one.
             {page, MacPageTLS{"https://a.b/y", true, true, "F1"}, S::secure},
             {"http://a.b/x", MacPageTLS{"http://a.b/x", true, true, ""}, S::insecure},
             {"about:blank", MacPageTLS{"about:blank", false, true, ""}, S::none},
         })
        EXPECT_EQ(pageSecurity(c.address, c.tls), c.expected) << c.address << (c.tls ? c.tls->address : "");
}

TEST(MacSiteInfoRules, RowsTextsAndTrust) {
    EXPECT_EQ(MacSiteInfo::rows(S::secure), (std::vector<Row>{Row::certificate, Row::cookies}));
    // The certificate row goes with https, including a page reached past a warning, where it
    // matters most.
    EXPECT_EQ(MacSiteInfo::rows(S::dangerous), MacSiteInfo::rows(S::secure));
    EXPECT_EQ(MacSiteInfo::rows(S::insecure), (std::vector<Row>{Row::cookies}));
    EXPECT_TRUE(MacSiteInfo::rows(S::none).empty());
    EXPECT_EQ(MacSiteInfo::rowFromRaw("cookies"), Row::cookies);
    EXPECT_EQ(MacSiteInfo::rowFromRaw("Cookies"), std::nullopt);

    // An unknown count reads like a positive one, so the command stays on offer until the count is
    // known to be zero.
    EXPECT_EQ(MacSiteInfo::clearTitle(std::nullopt), "Clear Cookies and Site Data\u2026");
    EXPECT_EQ(MacSiteInfo::clearTitle(3), "Clear Cookies and Site Data\u2026");
    EXPECT_EQ(MacSiteInfo::clearTitle(0), "No Cookies to Clear");
    EXPECT_EQ(MacSiteInfo::clearAlertTitle("a.b"), "Clear cookies and site data for a.b?");
    EXPECT_EQ(MobileSiteInfo::cookiesValue(std::nullopt), "\u2026");
    EXPECT_EQ(MobileSiteInfo::cookiesValue(0), "0 stored");

    EXPECT_EQ(MacSiteInfo::trusted(S::dangerous, true), "No, you went on past a warning");
    // Having gone past a warning decides the answer, whatever the second argument says.
    EXPECT_EQ(MacSiteInfo::trusted(S::dangerous, false), "No, you went on past a warning");
    EXPECT_EQ(MacSiteInfo::trusted(S::secure, false), "\u2014");
    EXPECT_EQ(MacSiteInfo::trusted(S::none, true), "Yes, by this computer");
}

TEST(MacSiteInfoRules, DataBelongsToItsHostAndItsSubdomainsOnly) {
    struct Case { std::string domain, host; bool expected; };
    // Data set for a parent domain belongs to the hosts below it, but not the other way round. The
    // match must begin at a dot, so "xa.b" does not belong to "a.b" although it ends the same.
    // Dots at either end of the domain are dropped, which leaves "..." empty and matching nothing;
    // the host gets no such treatment, so "a.b." fails.
    for (const auto& c : std::vector<Case>{
             {"A.B", "a.b", true},
             {"a.b", "d.a.b", true},
             {".a.b", "a.b", true},
             {"a.b.", "a.b", true},
             {"a.b", "xa.b", false},
             {"c.a.b", "a.b", false},
             {"...", "a.b", false},
             {"", "a.b", false},
             {"a.b", "", false},
             {"a.b", "a.b.", false},
         })
        EXPECT_EQ(MacSiteInfo::belongs(c.domain, c.host), c.expected) << c.domain << " / " << c.host;
}

TEST(CertificateExceptions, AnExceptionHoldsForTheAcceptedCertificateOnly) {
    MobileCertificateExceptions exceptions;
    exceptions.allow("bad.example", "AB:CD");
    // Host and fingerprint must both match, and letter case matters in neither.
    EXPECT_TRUE(exceptions.allows("Bad.Example", "ab:cd"));
    EXPECT_FALSE(exceptions.allows("bad.example", "EF:01"));  // another bad certificate asks again
    EXPECT_FALSE(exceptions.allows("other.example", "AB:CD"));
    EXPECT_FALSE(exceptions.allows("bad.example", ""));
    exceptions.allow("x.example", "");
    // An empty fingerprint never counts, even after allow was called with one; otherwise one
    // exception would cover any certificate whose fingerprint is unknown.
    EXPECT_FALSE(exceptions.allows("x.example", ""));
    EXPECT_EQ(MobileCertificateExceptions::warningMessage("a.b"),
              "Morvane can't verify the identity of a.b. Someone may be pretending to be this site. Go on only if you know why its "
              "certificate can't be checked.");
}

TEST(HTTPSFirst, Eligibility) {
    struct Case { std::string address; bool expected; };
    // Only plain http on port 80 to a dotted public name qualifies. Local names, single labels, IP
    // addresses and other ports are left alone, as they often have no https service. An explicit
    // ":80" and a closing dot do no harm, and a name that begins with a digit is not taken for an
    // IP address.
    for (const auto& c : std::vector<Case>{
             {"http://localhost/", false},
             {"http://printer.local/", false},
             {"http://router.home.arpa/", false},
             {"http://intranet/", false},
             {"http://192.168.1.1/", false},
             {"http://[::1]/", false},
             {"http://example.com:8080/", false},
             {"https://example.com/", false},
             {"http://example.com", true},
             {"http://example.com:80/a", true},
             {"http://example.com./", true},
             {"http://1password.com/", true},
         })
        EXPECT_EQ(MobileHTTPSFirst::isEligible(c.address), c.expected) << c.address;
}

TEST(HTTPSFirst, UpgradesFallsBackAndRemembers) {
    using F = MobileHTTPSFirst::Failure;
    MobileHTTPSFirst first;
    // The upgrade drops ":80" along with the scheme, since keeping it would send https to the http
    // port. The address as first given stays in pending for the way back.
    EXPECT_EQ(first.navigate("http://www.example.com:80/a?b=1"), "https://www.example.com/a?b=1");
    EXPECT_EQ(first.pending, "http://www.example.com:80/a?b=1");
    // A failure of another site's load is not ours.
    EXPECT_EQ(first.failed("https://other.org/", F::tls), std::nullopt);
    EXPECT_TRUE(first.pending);
    EXPECT_EQ(first.failed("https://www.example.com/a?b=1", F::tls), "http://www.example.com:80/a?b=1");
    EXPECT_TRUE(first.httpOnly.contains("example.com"));
    EXPECT_EQ(first.navigate("http://www.example.com:80/a?b=1"), std::nullopt);
    EXPECT_FALSE(first.pending);

    {
        F failure = F::other;
        MobileHTTPSFirst f;
        ASSERT_TRUE(f.navigate("http://a.org/"));
        // A failure that does not point to https ends the attempt but neither falls back nor marks
        // the site, so a later visit may try https again.
        EXPECT_EQ(f.failed("https://a.org/", failure), std::nullopt);
        EXPECT_FALSE(f.pending);
        EXPECT_TRUE(f.httpOnly.empty());
    }

    // A redirect back to http on the same site marks it; another site drops the attempt.
    MobileHTTPSFirst redirected;
    ASSERT_TRUE(redirected.navigate("http://a.org/"));
    // Without this mark, the upgrade and the site's redirect would send each other round in a
    // loop.
    EXPECT_EQ(redirected.navigate("http://a.org/login"), std::nullopt);
    EXPECT_TRUE(redirected.httpOnly.contains("a.org"));
    MobileHTTPSFirst moved;
    ASSERT_TRUE(moved.navigate("http://a.org/"));
    // The other site gets an upgrade of its own, and a.org is not marked, since nothing showed
    // that its https fails.
    EXPECT_EQ(moved.navigate("http://b.org/"), "https://b.org/");
    EXPECT_TRUE(moved.httpOnly.empty());
    // A committed page ends the attempt, so a later http address is not mistaken for a redirect of
    // it.
    moved.committed();
    EXPECT_FALSE(moved.pending);
}

}  // namespace
}  // namespace morvane
