#include <gtest/gtest.h>

#include <glib.h>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/SiteKey.h"
#include "MorvaneCore/Foundation/SiteKeyRule.h"

namespace morvane {
namespace {

TEST(SiteKey, KeepsTheRegistrablePartOfWebHostsOnly) {
    struct Case { std::string address; std::optional<std::string> site; };
    for (const auto& c : std::vector<Case>{
             {"https://mail.example.com/inbox", "example.com"},
             {"HTTPS://WWW.Example.CO.UK:8443/a", "example.co.uk"},
             {"https://a.b.example.com.au/", "example.com.au"},
             {"https://x.ox.ac.uk/", "ox.ac.uk"},
             {"https://shop.example.de/", "example.de"},
             {"https://a.co.com/", "co.com"},
             {"http://intranet/", "intranet"},
             {"http://example.com./", "example.com."},
             {"http://a.example.com./", "example.com"},
             {"http://a..example.com/", "example.com"},
             {"http://192.168.0.1/", "192.168.0.1"},
             {"http://1.2.3/", "1.2.3"},
             {"http://1.2.3.example/", "3.example"},
             {"http://[::ffff:1.2.3.4]/", "::ffff:1.2.3.4"},
             {"https:///nohost", std::nullopt},
             {"ftp://files.example.com/", std::nullopt},
             {"about:blank", std::nullopt},
             {"example.com/path", std::nullopt},
         })
        EXPECT_EQ(SiteKey::site(c.address), c.site) << c.address;
}

// The web process names a send's site by the key the card names it by: the same key, and a host
// is on a site only where its key is that site.
TEST(SiteKeyRule, NamesASiteAsTheSiteKeyDoes) {
    for (const char* host : {"pay.example", "WWW.Pay.Example", "www.www.pay.example", "api.pay.example", "127.0.0.1",
                             "localhost", "xn--bcher-kva.example", "B\u00dcCHER.example", "wwwpay.example", ""}) {
        char* key = morvaneSiteKey(host);
        EXPECT_EQ(std::string(key), siteKey(host)) << host;
        g_free(key);
    }
    struct Case { const char* host; const char* site; bool on; };
    for (const auto& c : std::vector<Case>{
             {"pay.example", "pay.example", true},
             {"www.pay.example", "pay.example", true},
             {"WWW.PAY.EXAMPLE", "pay.example", true},
             {"api.pay.example", "pay.example", false},
             {"pay.example", "api.pay.example", false},
             {"api.pay.example", "api.pay.example", true},
             {"evilpay.example", "pay.example", false},
             {"", "pay.example", false},
             {"pay.example", "", false},
         })
        EXPECT_EQ(morvaneOnSite(c.host, c.site), c.on) << c.host << " on " << c.site;
    EXPECT_EQ(morvaneSiteKey(nullptr), nullptr);
}

}  // namespace
}  // namespace morvane
