#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/SiteKey.h"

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

}  // namespace
}  // namespace morvane
