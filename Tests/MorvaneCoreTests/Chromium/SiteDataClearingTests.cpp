/*
 * Checks how clearing one site's data is planned. The page address is reduced to an origin, and
 * the kind of data then selects a DevTools command, its parameters and the kind of reload that
 * follows. An address without an origin gives no plan.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Chromium/SiteDataClearing.h"

using namespace morvane;
namespace Clear = SiteDataClearing;

TEST(SiteDataClearing, OriginsAndPlans) {
    struct Case { std::string address; std::optional<std::string> origin; };
    // Scheme and host are lower-cased and the path is dropped. A port that was written out stays,
    // even the default 443.
    for (const auto& c : std::vector<Case>{
             {"https://Mail.Example.COM:8443/inbox?x=1#y", "https://mail.example.com:8443"},
             {"HTTPS://WWW.Example.com/a", "https://www.example.com"},
             {"https://example.com:443/", "https://example.com:443"},
             {"ftp://Files.Example.org/pub", "ftp://files.example.org"},
             {"http://[::1]:8080/a", "http://[::1]:8080"},
             {"about:blank", std::nullopt}, {"file:///tmp/a.html", std::nullopt}, {"example.com", std::nullopt}, {"", std::nullopt},
         })
        EXPECT_EQ(Clear::origin(c.address), c.origin) << c.address;

    using P = Clear::Plan;
    EXPECT_EQ(Clear::plan(Clear::Kind::cookies, "https://Example.com/a"),
              (P{{"Storage.clearDataForOrigin", {{"origin", "https://example.com"}, {"storageTypes", "cookies"}}}, Clear::Reload::normal}));
    // This command takes no origin, so it clears the browser's whole cache and not just this
    // site's part.
    EXPECT_EQ(Clear::plan(Clear::Kind::cache, "https://example.com/a"), (P{{"Network.clearBrowserCache", {}}, Clear::Reload::normal}));
    EXPECT_EQ(Clear::plan(Clear::Kind::siteData, "https://example.com/a/b"),
              (P{{"Storage.clearDataForOrigin", {{"origin", "https://example.com"}, {"storageTypes", "all"}}},
                 Clear::Reload::ignoringCache}));
    // The cache command wouldn't need the origin, but a page without one is still refused.
    EXPECT_EQ(Clear::plan(Clear::Kind::cache, "about:blank"), std::nullopt);
    EXPECT_EQ(rawValue(Clear::Kind::siteData), "siteData");
}
