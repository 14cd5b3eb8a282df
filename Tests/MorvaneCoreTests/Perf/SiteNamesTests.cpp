/*
 * Reduces host names to comparable keys and hides hosts in text behind numbered aliases. The key
 * and address checks are plain tables, while the alias tests keep one object through several
 * calls, so each expected number depends on the calls before it.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Perf/SiteNames.h"

using namespace morvane;

TEST(SiteNames, KeysAreNormalHostNames) {
    std::pair<const char*, std::optional<std::string>> cases[] = {
        {"WWW.Example.COM.", "example.com"},
        {"...", std::nullopt},
        {"www.", "www"},  // the trailing dot goes before the prefix test
        {"my_host.test", std::nullopt},
        {"my host.test", std::nullopt},
        {"www.www.example.com", "www.example.com"},
        {"\u212Aite.test", "kite.test"},  // the Kelvin sign lower-cases to an ASCII k
        {"", std::nullopt},
    };
    for (const auto& [host, key] : cases) EXPECT_EQ(SiteNames::key(host), key) << host;
}

// The host given at construction is site-1. The entry "bad host" has no key and takes no number,
// which is why other.test becomes site-2.
TEST(SiteNames, ApplyGivesEachSiteOneAliasWherevereItStands) {
    SiteNames names({"example.com", "bad host"});
    EXPECT_EQ(names.apply("Slow on www.EXAMPLE.com. Then example.com/path/a.b stalled"), "Slow on site-1. Then site-1/path/a.b stalled");
    // A host after a web scheme is hidden even when unknown, the rest of the address kept.
    EXPECT_EQ(names.apply("see https://other.test/x.y?q=1 and WSS://other.test-"), "see https://site-2/x.y?q=1 and WSS://site-2-");
    // None of these three hosts uses up a number, or a.test below would not be site-3.
    EXPECT_EQ(names.apply("mailto://unknown.test and x://unknown.test and http://-lead.test"),
              "mailto://unknown.test and x://unknown.test and http://-lead.test");
    // Text that already looks like an alias stays as it is.
    EXPECT_EQ(names.apply("site-3 and --. stay; café.example.com"), "site-3 and --. stay; café.site-1");
    EXPECT_EQ(names.apply("ftp://a.test"), "ftp://site-3");
}

TEST(SiteNames, AliasesNumberInOrderOfFirstUse) {
    SiteNames names;
    EXPECT_EQ(names.alias("has space"), "has space");  // no key, no number used
    EXPECT_EQ(names.alias("b.test"), "site-1");
    // Shares the key b.test with the line before, so the number is reused.
    EXPECT_EQ(names.alias("www.B.test"), "site-1");
    EXPECT_EQ(names.alias("a.test"), "site-2");
}

TEST(SiteNames, SiteHostTakesWebAddressesOnly) {
    // The host keeps its letter case here, unlike a key, and loses its port.
    std::pair<const char*, std::optional<std::string>> cases[] = {
        {"HTTPS://Example.com/a", "Example.com"}, {"wss://chat.test:8443/", "chat.test"}, {"ftp://files.test", "files.test"},
        {"mailto:someone@example.com", std::nullopt}, {"file:///tmp/x", std::nullopt}, {"http:///path", std::nullopt},
        {"not an address", std::nullopt},
    };
    for (const auto& [address, host] : cases) EXPECT_EQ(SiteNames::siteHost(address), host) << address;
}
