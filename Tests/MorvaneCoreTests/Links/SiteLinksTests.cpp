/*
 * Runs a table of links through SiteLinks::tagged, which appends source and campaign parameters to
 * links on the given site and hands other text back unchanged, then checks how Origin values are
 * read from raw strings. The campaign value follows the origin, such as help-menu for O::helpMenu.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Links/SiteLinks.h"

using namespace morvane;

TEST(SiteLinks, TagsOnlyTheSiteOverHttps) {
    using O = SiteLinks::Origin;
    constexpr const char* site = "site.example";
    struct Case {
        const char* link;
        O origin;
        const char* tagged;
    };
    // Existing utm_source and utm_campaign pairs are dropped before the new ones are added at the
    // end of the query, ahead of any fragment. The name match is case-sensitive, so UTM_SOURCE
    // stays. The host may differ in case or carry www, but the scheme must be lower-case https.
    std::vector<Case> cases{
        {"https://site.example/", O::share, "https://site.example/?utm_source=qor-app&utm_campaign=share"},
        {"https://site.example/help?a=1&utm_source=x&b&utm_campaign=old&a=2", O::helpMenu,
         "https://site.example/help?a=1&b&a=2&utm_source=qor-app&utm_campaign=help-menu"},
        {"https://WWW.Site.Example/privacy#top", O::privacy, "https://WWW.Site.Example/privacy?utm_source=qor-app&utm_campaign=privacy#top"},
        {"https://site.example/x?UTM_SOURCE=keep", O::whatsNew, "https://site.example/x?UTM_SOURCE=keep&utm_source=qor-app&utm_campaign=whats-new"},
        {"https://site.example/x?q=a%20b", O::sharingCard, "https://site.example/x?q=a%20b&utm_source=qor-app&utm_campaign=sharing-card"},
        {"http://site.example/", O::share, "http://site.example/"},
        {"HTTPS://site.example/", O::share, "HTTPS://site.example/"},
        {"https://docs.site.example/", O::share, "https://docs.site.example/"},
        {"https://other.example/", O::share, "https://other.example/"},
        {"not an address", O::share, "not an address"},
    };
    for (const auto& c : cases) EXPECT_EQ(SiteLinks::tagged(c.link, c.origin, site), c.tagged) << c.link;
    EXPECT_EQ(SiteLinks::tagged("https://site.example/", O::share, ""), "https://site.example/");
    EXPECT_EQ(enumFromRaw<O>("command-bar-notice"), O::commandBarNotice);
    EXPECT_FALSE(enumFromRaw<O>("Share"));
}
