#include <gtest/gtest.h>

#include "MorvaneCore/Links/LinkSummaryPolicy.h"

using namespace morvane;
using LinkSummaryPolicy::Kind;
using LinkSummaryPolicy::Site;

TEST(LinkSummaryPolicy, KnowsItsSitesAndTheirLinks) {
    struct Case {
        std::optional<std::string> page;
        std::optional<Site> site;
    };
    for (const auto& c : std::vector<Case>{{"https://www.google.com/search?q=a", Site::google},
                                           {"https://google.co.uk/", Site::google},
                                           {"https://www.google.com.au/", Site::google},
                                           {"https://news.google.com/", std::nullopt},
                                           {"https://google.example.com/", std::nullopt},
                                           {"https://mobile.twitter.com/a", Site::x},
                                           {"https://X.com/a", Site::x},
                                           {"https://news.ycombinator.com/", Site::hackerNews},
                                           {"https://example.com/", std::nullopt},
                                           {"about:blank", std::nullopt},
                                           {std::nullopt, std::nullopt}})
        EXPECT_EQ(LinkSummaryPolicy::autoSite(c.page), c.site) << c.page.value_or("none");

    const std::optional<std::string> x = "https://x.com/someone";
    EXPECT_EQ(LinkSummaryPolicy::kind("https://elsewhere.test/", x, false, false), std::nullopt);
    EXPECT_EQ(LinkSummaryPolicy::kind("https://elsewhere.test/", x, false, true), Kind::summary);
    EXPECT_EQ(LinkSummaryPolicy::kind("https://elsewhere.test/", std::string("https://example.com/"), false, true), std::nullopt);
    EXPECT_EQ(LinkSummaryPolicy::kind("https://elsewhere.test/", x, true, false), Kind::summary);
    EXPECT_EQ(LinkSummaryPolicy::kind("https://help.x.com/", x, true, false), Kind::link);
    EXPECT_EQ(LinkSummaryPolicy::kind("mailto:a@x.com", x, true, false), Kind::summary);
    EXPECT_EQ(LinkSummaryPolicy::kind("https://x.com/", std::nullopt, true, false), Kind::summary);
    EXPECT_TRUE(LinkSummaryPolicy::mayOpen(std::string("https://example.com/"), true));
    EXPECT_FALSE(LinkSummaryPolicy::mayOpen(std::string("https://example.com/"), false));
    EXPECT_TRUE(LinkSummaryPolicy::mayOpen(x, false));
}

TEST(LinkSummaryPolicy, PublicHostsOnly) {
    for (const char* refused : {"10.1.2.3", "127.0.0.1", "0.1.2.3", "169.254.1.1", "172.16.0.1", "172.31.9.9", "192.168.1.1",
                                "100.64.0.1", "100.127.0.1", "224.0.0.1", "255.255.255.255", "8.8.8", "8.8.8.8.8", "256.1.1.1",
                                "intranet", "printer.local", "nas.home.arpa", "LOCALHOST", "a.localhost.", "[::1]", "::1",
                                "a..example.com", "", ".", "example.com.."})
        EXPECT_FALSE(LinkSummaryPolicy::isPublicHost(refused)) << refused;
    for (const char* allowed : {"172.32.0.1", "100.128.0.1", "192.169.1.1", "8.8.8.8", "example.com.", "Example.COM",
                                "mylocal.com", "0x7f.0.0.1"})
        EXPECT_TRUE(LinkSummaryPolicy::isPublicHost(allowed)) << allowed;

    const std::optional<std::string> page = "https://example.com/a?b=1#top";
    EXPECT_FALSE(LinkSummaryPolicy::canPreview(std::string("http://example.com/a?b=1#other"), page));
    EXPECT_TRUE(LinkSummaryPolicy::canPreview(std::string("https://example.com/a?b=2"), page));
    EXPECT_TRUE(LinkSummaryPolicy::canPreview(std::string("https://example.com:8443/a?b=1"), page));
    EXPECT_TRUE(LinkSummaryPolicy::canPreview(std::string("https://08.8.8.8/"), std::nullopt));
    for (const char* no : {"ftp://example.com/", "https://localhost/", "https://10.0.0.1/", "/relative", "not a link"})
        EXPECT_FALSE(LinkSummaryPolicy::canPreview(std::string(no), std::nullopt)) << no;
    EXPECT_FALSE(LinkSummaryPolicy::canPreview(std::nullopt, std::nullopt));
}

TEST(LinkSummaryFetchPolicy, NormalisesWhatItFetches) {
    struct Case {
        const char* address;
        std::optional<std::string> base;
        bool httpsOnly;
        std::optional<std::string> target;
    };
    for (const auto& c : std::vector<Case>{
             {"HTTPS://Example.COM#frag", std::nullopt, false, "https://example.com/"},
             {"http://example.com:80/a?x=1", std::nullopt, false, "http://example.com/a?x=1"},
             {"https://example.com:443/a", std::nullopt, false, "https://example.com/a"},
             {"http://example.com:80/a", std::nullopt, true, "https://example.com/a"},
             {"http://example.com:8080/a", std::nullopt, true, "https://example.com:8080/a"},
             {"http://example.com:443/a", std::nullopt, true, "https://example.com/a"},
             {"https://example.com:80/a", std::nullopt, false, "https://example.com:80/a"},
             {"/next?p=2", "https://example.com/a/b", false, "https://example.com/next?p=2"},
             {"../c", "https://example.com/a/b/", false, "https://example.com/a/c"},
             {"//other.test/x", "https://example.com/", false, "https://other.test/x"},
             {"http://127.0.0.1/", "https://example.com/", false, std::nullopt},
             {"https://user:pw@example.com/", std::nullopt, false, std::nullopt},
             {"https://user@example.com/", std::nullopt, false, std::nullopt},
             {"https://08.8.8.8/", std::nullopt, false, std::nullopt},
             {"https://0x7f.0.0.1/", std::nullopt, false, std::nullopt},
             {"https://0x8.8.8.8/", std::nullopt, false, std::nullopt},
             {"https://8.8.8.8/", std::nullopt, false, "https://8.8.8.8/"},
             {"https://0x7f.example.com/", std::nullopt, false, "https://0x7f.example.com/"},
             {"ftp://example.com/", std::nullopt, false, std::nullopt},
             {"relative/only", std::nullopt, false, std::nullopt},
         })
        EXPECT_EQ(LinkSummaryFetchPolicy::target(c.address, c.base, c.httpsOnly), c.target) << c.address;
    EXPECT_EQ(LinkSummaryPolicy::fetchURL("http://example.com:80/a#f", true), "https://example.com/a#f");
    EXPECT_EQ(LinkSummaryPolicy::fetchURL("http://example.com/a", false), "http://example.com/a");
}

TEST(LinkSummaryPolicy, ShowsAndReadsAddresses) {
    EXPECT_EQ(LinkSummaryPolicy::displayAddress("https://www.example.com/"), "example.com");
    EXPECT_EQ(LinkSummaryPolicy::displayAddress("http://example.com/a/"), "example.com/a/");
    EXPECT_EQ(LinkSummaryPolicy::displayAddress("ftp://example.com/"), "ftp://example.com/");

    struct Case {
        const char* page;
        std::optional<std::string> words;
    };
    for (const auto& c : std::vector<Case>{{"https://www.google.com/search?hl=en&q=a+b%2Bc&q=second", "a b+c"},
                                           {"https://www.google.com/search?q=%20+", std::nullopt},
                                           {"https://www.google.com/search?q", std::nullopt},
                                           {"https://www.google.com/maps?q=a", std::nullopt},
                                           {"https://www.google.com/search?q=%E2%82", std::nullopt},
                                           {"https://example.com/search?q=a", std::nullopt}})
        EXPECT_EQ(LinkSummaryPolicy::searchQuery(std::string(c.page)), c.words) << c.page;
}
