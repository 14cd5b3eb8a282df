/*
 * Checks the list of sites that are to stay active, from the text a user types to the exception
 * list exchanged with Chrome and the stored settings. Typed text is parsed into a host and a
 * scope, and a scope written as a prefix overrides the separate subdomain flag. Matching, adding,
 * tidying and the Chrome pattern follow that same rule, so entries written differently can count
 * as one. The last cases cover the exchange with Chrome and lenient reading of stored entries.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Settings/AppSettings.h"
#include "MorvaneCore/TabLife/KeepActiveSites.h"

using namespace morvane;
using namespace morvane::KeepActiveSites;
using nlohmann::json;

namespace {
// The id is random and the host is stored as given, so cases can hold entries that were not
// normalized. Comparing a whole site needs a known id, which is why some cases build theirs
// directly.
KeepActiveSite site(std::string host, bool subdomains) { return {UUID::random(), std::move(host), subdomains}; }
}  // namespace

TEST(KeepActiveSites, ParsesTypedTextIntoAHostAndAScope) {
    struct Case {
        std::string text;
        std::optional<Parsed> expected;
    };
    // "*." and "[*.]" give a scope with subdomains, a leading dot one without, and plain text
    // leaves it open for the caller's flag. A single prefix is taken off: "..shop.test" still
    // starts with a dot after that and is refused. Scheme, user, port, path and a trailing dot are
    // dropped.
    for (const auto& c : std::vector<Case>{
             {"  *.Shop.Test  ", Parsed{"shop.test", true}},
             {"[*.]shop.test", Parsed{"shop.test", true}},
             {".shop.test", Parsed{"shop.test", false}},
             {"shop.test", Parsed{"shop.test", std::nullopt}},
             {"HTTPS://Shop.Test:8443/cart?x=1", Parsed{"shop.test", std::nullopt}},
             {"user@www.shop.test/a", Parsed{"www.shop.test", std::nullopt}},
             {"shop.test.", Parsed{"shop.test", std::nullopt}},
             {"caf%C3%A9.test", Parsed{"café.test", std::nullopt}},  // the host is taken decoded
             {"shop test", std::nullopt},
             {"*.*.shop.test", std::nullopt},
             {"*.", std::nullopt},
             {" \t\n", std::nullopt},
             {"..shop.test", std::nullopt},
             {"...", std::nullopt},
             {"file:///tmp/a", std::nullopt},
         }) {
        EXPECT_EQ(parse(c.text), c.expected) << c.text;
    }
}

TEST(KeepActiveSites, MatchingScopesPatternsAndLabels) {
    KeepActiveSite wide = site("shop.test", true), narrow = site("shop.test", false), ip = site("192.168.1.10", false);
    for (const char* host : {"shop.test", "SHOP.TEST.", "a.shop.test", "b.a.shop.test"}) EXPECT_TRUE(matches(wide, host)) << host;
    // A subdomain has to end at a dot, so sharing the last letters is not enough.
    EXPECT_FALSE(matches(wide, "badshop.test"));
    EXPECT_TRUE(matches(narrow, "Shop.Test"));
    EXPECT_FALSE(matches(narrow, "a.shop.test"));
    EXPECT_TRUE(matches(site("192.168.1.10", true), "192.168.1.10"));
    // An address has no subdomains, so the flag has no effect on it.
    EXPECT_FALSE(matches(site("192.168.1.10", true), "1.192.168.1.10"));
    EXPECT_TRUE(matchesURL(wide, "https://a.shop.test:8443/x"));
    EXPECT_FALSE(matchesURL(wide, "not a url"));
    EXPECT_FALSE(matchesURL(wide, "mailto:me@shop.test"));
    // An entry whose host cannot be parsed matches nothing, not even the same text.
    EXPECT_FALSE(matches(site("bad host", true), "bad host"));

    // In a pattern a bare host covers its subdomains and a leading dot limits it to that host.
    // Addresses are written without the dot although their flag is false, and an IPv6 address
    // loses its brackets.
    EXPECT_EQ(chromePattern(wide), "shop.test");
    EXPECT_EQ(chromePattern(narrow), ".shop.test");
    EXPECT_EQ(chromePattern(ip), "192.168.1.10");
    EXPECT_EQ(chromePattern(site("[::1]", false)), "::1");
    // A lone "*" has no usable host and so no pattern, though its label can still be shown.
    EXPECT_EQ(chromePattern(site("*", true)), std::nullopt);
    EXPECT_EQ(scopeLabel(wide), "and its subdomains");
    EXPECT_EQ(scopeLabel(narrow), "this address only");
    EXPECT_EQ(scopeLabel(site("*", true)), "and its subdomains");
    EXPECT_TRUE(isAddress("10.1"));
    EXPECT_TRUE(isAddress("fe80::1"));
    EXPECT_FALSE(isAddress("10.1.example"));

    // A stored prefix's scope wins over the flag.
    KeepActiveSite prefixed = site("*.shop.test", false);
    EXPECT_TRUE(matches(prefixed, "a.shop.test"));
    EXPECT_EQ(chromePattern(prefixed), "shop.test");
    EXPECT_EQ(normalizedHost(prefixed), "shop.test");
}

TEST(KeepActiveSites, AddTidyAndKeepsActive) {
    std::vector<KeepActiveSite> sites;
    EXPECT_FALSE(keepsActive(sites, "https://shop.test"));
    auto first = add(sites, "Shop.Test", true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->host, "shop.test");
    EXPECT_EQ(add(sites, "shop.test", true), std::nullopt);
    EXPECT_EQ(add(sites, "*.shop.test", false), std::nullopt);  // the prefix's scope is the same
    // The leading dot overrides the flag, so this is the narrow scope and a second entry for the
    // same host, not a duplicate.
    EXPECT_TRUE(add(sites, ".shop.test", true).has_value());
    EXPECT_EQ(add(sites, "no host here", true), std::nullopt);
    EXPECT_EQ(sites.size(), 2u);
    EXPECT_TRUE(keepsActive(sites, "https://m.shop.test/a"));

    UUID kept = UUID::random();
    std::vector<KeepActiveSite> stored{{kept, "*.Shop.Test", false}, site("bad host", true), site("shop.test", true),
                                       site(".other.test", true)};
    tidy(stored);
    // The unreadable host goes. The third entry goes too, because the first becomes the same host
    // and scope once its prefix is read.
    EXPECT_EQ(stored.size(), 2u);
    // The earlier of two equal entries survives with its id, and the scope moves from the prefix
    // into the flag.
    EXPECT_EQ(stored[0], (KeepActiveSite{kept, "shop.test", true}));
    EXPECT_EQ(stored[1].host, "other.test");
    EXPECT_FALSE(stored[1].includesSubdomains);
}

TEST(KeepActiveSites, EngineListTimeStampsAndEdits) {
    EXPECT_EQ(chromeTimeStamp(std::chrono::system_clock::from_time_t(0)), "11644473600000000");
    // A double would round this one's last digit away.
    auto now = std::chrono::system_clock::time_point(std::chrono::microseconds(1766910000123457));
    // The offset from the first check is added in whole microseconds: 1766910000123457 +
    // 11644473600000000 = 13411383600123457.
    EXPECT_EQ(chromeTimeStamp(now), "13411383600123457");

    std::vector<KeepActiveSite> sites{site("shop.test", true), site("mail.test", false), site("*", true)};
    // The keys already match the wanted patterns, so there is nothing to write, whatever the
    // values look like. The "*" entry has no pattern and is not missed.
    EXPECT_EQ(chromeDiscardExceptions(sites, json{{".mail.test", 5}, {"shop.test", "1"}}, now), std::nullopt);
    // "gone.test" is no longer wanted, which forces a new list. A time stored as a string is kept,
    // while the number 7 is replaced by the current time.
    auto written = chromeDiscardExceptions(sites, json{{"shop.test", "13000000000000000"}, {".mail.test", 7}, {"gone.test", "1"}}, now);
    EXPECT_EQ(written, (std::map<std::string, std::string>{{"shop.test", "13000000000000000"}, {".mail.test", "13411383600123457"}}));
    // An empty map is a list to write, one that clears the old entries; it is not the same answer
    // as nullopt.
    EXPECT_EQ(chromeDiscardExceptions({}, json{{"a.test", "1"}}, now), (std::map<std::string, std::string>{}));

    std::set<std::string> last{"shop.test", ".mail.test"};
    // The second argument is the list as it is now, the third as it last was. If they are equal
    // there is no edit to adopt.
    EXPECT_FALSE(adoptChromeEdits(sites, last, last));
    std::vector<KeepActiveSite> twice{site("shop.test", true), site("*.shop.test", false), site("kept.test", true)};
    // "shop.test" was in the last list and is gone from the current one, so both entries with that
    // pattern are removed, the prefixed one included. "kept.test" stays, and the two new patterns
    // are appended in sorted order.
    EXPECT_TRUE(adoptChromeEdits(twice, {"kept.test", "new.test", ".solo.test", "kept.test"}, {"shop.test", "kept.test"}));
    ASSERT_EQ(twice.size(), 3u);
    EXPECT_EQ(twice[0].host, "kept.test");
    EXPECT_EQ(twice[1].host, "solo.test");  // ".solo.test" sorts before "new.test"
    EXPECT_FALSE(twice[1].includesSubdomains);
    EXPECT_EQ(twice[2].host, "new.test");
    EXPECT_TRUE(twice[2].includesSubdomains);
}

TEST(KeepActiveSites, StoredEntriesReadLeniently) {
    KeepActiveSite onlyHost = json{{"host", "shop.test"}}.get<KeepActiveSite>();
    EXPECT_EQ(onlyHost.host, "shop.test");
    // Without a flag the wider scope applies, and a missing id is replaced by a new one.
    EXPECT_TRUE(onlyHost.includesSubdomains);
    EXPECT_FALSE(onlyHost.id.isNil());
    // An unreadable id and a null flag are treated like missing ones instead of failing the entry.
    KeepActiveSite odd = json{{"id", "not a uuid"}, {"host", "a.test"}, {"includesSubdomains", nullptr}}.get<KeepActiveSite>();
    EXPECT_TRUE(odd.includesSubdomains);
    EXPECT_FALSE(odd.id.isNil());
    UUID id = UUID::random();
    json written = KeepActiveSite{id, "b.test", false};
    EXPECT_EQ(written, (json{{"id", id.string()}, {"host", "b.test"}, {"includesSubdomains", false}}));
    EXPECT_EQ(written.get<KeepActiveSite>(), (KeepActiveSite{id, "b.test", false}));
    // The host is the one field without a fallback.
    EXPECT_THROW(json({{"id", id.string()}}).get<KeepActiveSite>(), std::exception);

    // One unreadable element empties the whole stored list, and the settings still load.
    auto broken = AppSettings::fromJSON(json{{"keepActiveSites", json::array({json{{"host", "a.test"}}, json{{"id", id.string()}}})}});
    ASSERT_TRUE(broken.has_value());
    // The second element has no host, so the readable "a.test" is lost along with it.
    EXPECT_TRUE(broken->keepActiveSites.empty());
    auto fine = AppSettings::fromJSON(json{{"keepActiveSites", json::array({json{{"host", "a.test"}}})}});
    ASSERT_TRUE(fine.has_value());
    EXPECT_EQ(fine->keepActiveSites.size(), 1u);
}
