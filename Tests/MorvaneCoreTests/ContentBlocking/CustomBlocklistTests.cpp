/*
 * Checks how a typed list address becomes a stored one, when a list is due again, and how its text
 * turns into rules and cache files. Addresses go through listURL and adding; fetched text goes
 * through BlocklistRules, which ends up as plain host names or as filters. CachedBlocklistRules
 * writes the text behind a header with its address and fetch time, and loading uses it only when
 * it comes from the same fetch as the kept entry. Compiled lists are found again by a key over the
 * JSON made from those rules.
 */
#include "MorvaneCore/ContentBlocking/CustomBlocklist.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "MorvaneCore/ContentBlocking/BlocklistRules.h"
#include "MorvaneCore/ContentBlocking/MobileBlocklist.h"
#include "MorvaneCore/Foundation/FNV1a.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "Tests/Support/FixtureFile.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using Kind = CustomBlocklist::Addition::Kind;
using List = std::vector<std::string>;

TEST(CustomBlocklistAdding, TypedAddressesAcceptedOrRefused) {
    EXPECT_EQ(CustomBlocklist::listURL("lists.example.com/ads.txt")->absoluteString(), "https://lists.example.com/ads.txt");
    EXPECT_EQ(CustomBlocklist::listURL("  https://lists.example.com/a.txt \n")->absoluteString(), "https://lists.example.com/a.txt");
    // Blanks are trimmed at the ends but refused inside, the no-break space included. The host
    // needs a dot with a label on both sides, so "localhost", ".example.com" and "example." fail,
    // and ftp is not taken as a scheme.
    for (std::string_view bad : {"https://lists.example.com/a b.txt", "localhost/list.txt", "https://.example.com/x", "https://example./x",
                                 "ftp://example.com/x", "", "  ", "https://lists.example.com/a\u00A0b.txt"})
        EXPECT_FALSE(CustomBlocklist::listURL(bad)) << bad;

    // A file address passes listURL, and adding takes it when it is handed over as a parsed URL.
    // The same address given as text is invalid. A new address goes behind the existing ones.
    const auto file = CustomBlocklist::listURL("file:///home/me/list.txt");
    ASSERT_TRUE(file);
    EXPECT_EQ(CustomBlocklist::adding("file:///home/me/list.txt", {}, false).kind, Kind::invalid);
    EXPECT_EQ(CustomBlocklist::adding(*file, {"https://a.example/x"}), (CustomBlocklist::Addition{Kind::added, {"https://a.example/x", "file:///home/me/list.txt"}}));

    EXPECT_EQ(CustomBlocklist::adding("http://lists.example.com/a.txt", {}, true).kind, Kind::invalid);
    EXPECT_EQ(CustomBlocklist::adding("HTTPS://lists.example.com/a.txt", {}, true).kind, Kind::added);
    const List lists{"https://lists.example.com/a.txt"};
    EXPECT_EQ(CustomBlocklist::adding("lists.example.com/a.txt", lists, false).kind, Kind::alreadyAdded);
}

TEST(CustomBlocklistSets, ChangesDueKeysAndMerges) {
    // Moving "a" and "c" to other places is no change. The removed side is a set, but the added
    // side is a list that keeps duplicates, so "d" shows up twice.
    const auto changes = CustomBlocklist::changes({"a", "b", "c"}, {"c", "d", "a", "d"});
    EXPECT_EQ(changes.removed, std::set<std::string>{"b"});
    EXPECT_EQ(changes.added, (List{"d", "d"}));

    const Date now = ISO8601::date("2026-05-01T10:00:00Z").value();
    // Reaching the limit counts as due. With true the limit is 86,400 seconds, one day; with false
    // an age one second short of a week is still too young.
    EXPECT_FALSE(CustomBlocklist::isDue(now - 86399s, now, true));
    EXPECT_TRUE(CustomBlocklist::isDue(now - 86400s, now, true));
    EXPECT_FALSE(CustomBlocklist::isDue(now - 604799s, now, false));
    EXPECT_TRUE(CustomBlocklist::isDue(now + 1s, now, false));  // the clock went back
    // "b" has no fetch time and is due at once, "a" is one second old, and "c" is past the day
    // with 90,000 seconds. The result keeps the order of the addresses.
    EXPECT_EQ(CustomBlocklist::due({"a", "b", "c"}, {{"a", now - 1s}, {"c", now - 90000s}}, now, true), (List{"b", "c"}));

    const Date fetched = Date{} + 1714552200s;
    // "x" has no fetch time and drops out of the key. The time is written with its fraction, so a
    // fetch 250 ms later turns ".0" into ".25" and changes the key.
    EXPECT_EQ(CustomBlocklist::engineKey({"x", "a", "b"}, {{"a", fetched}, {"b", fetched + 250ms}}),
              (List{"a 1714552200.0", "b 1714552200.25"}));
    // A fetch time kept as whole seconds reads back the same, so the key holds across launches.
    const Date kept = CustomBlocklist::fetchTime(fetched + 250ms);
    EXPECT_EQ(ISO8601::date(ISO8601::text(kept)), kept);
    EXPECT_EQ(CustomBlocklist::engineKey({"a"}, {{"a", kept}}), List{"a 1714552200.0"});

    // The first occurrence decides the place: "b" and "a" from the second list are dropped, and
    // "c" lines up behind them.
    EXPECT_EQ(CustomBlocklist::merged({{"a", "b"}, {"b", "c", "a"}, {"d"}}), (List{"a", "b", "c", "d"}));
}

TEST(CustomBlocklistNames, FileNamesAndSummaries) {
    EXPECT_EQ(CustomBlocklist::cacheFileName(""), "cbf29ce484222325.txt");
    EXPECT_EQ(CustomBlocklist::cacheFileName("abc"), "e71fa2190541574b.txt");
    EXPECT_EQ(fnv1a64Hex("a"), "af63dc4c8601ec8c");  // leading digits and a high byte
    // The rules file and the cache file take their stem from the same hash, so for one input they
    // differ only in the ending.
    EXPECT_EQ(CachedBlocklistRules::fileName("abc"), "e71fa2190541574b.rules.txt");

    EXPECT_EQ(CustomBlocklist::summary(1, 0, "Morvane"), "1 domain");
    // The domain count stays even at zero, while the part about unusable rules vanishes at zero,
    // as in the line above. Singular and plural are chosen for each number separately.
    EXPECT_EQ(CustomBlocklist::summary(0, 1, "Morvane"), "0 domains \u00B7 1 rule Morvane can\u2019t use");
    EXPECT_EQ(CustomBlocklist::summary(1234567, 12345, "Morvane"), "1,234,567 domains \u00B7 12,345 rules Morvane can\u2019t use");
    // Text with filter rules is counted in rules, a pure host list in domains. The refused popup
    // line below does not turn its list into a filter list; it just raises the unusable count.
    EXPECT_EQ(CustomBlocklist::summary(BlocklistRules("||ads.example^\n/banner/*\n")), "2 rules");
    EXPECT_EQ(CustomBlocklist::summary(BlocklistRules("0.0.0.0 a.example\n0.0.0.0 b.example\n/x$popup-only-word\n")),
              "2 domains \u00B7 1 rule Morvane can\u2019t use");
}

TEST(BlocklistRules, HostFilesStayHostsAndMixedListsFoldIn) {
    // The first title wins and hosts keep their order of appearance. The repeated b.example counts
    // neither as applied nor as skipped, which leaves 2 applied and 1 skipped for the last line.
    const BlocklistRules hosts("! Title: First\n! Title: Second\n0.0.0.0 b.example\n0.0.0.0 a.example\n0.0.0.0 b.example\nnot a rule at all$$\n");
    EXPECT_EQ(hosts.title, "First");
    EXPECT_EQ(hosts.domains, (List{"b.example", "a.example"}));
    EXPECT_FALSE(hosts.hasFilterRules());
    EXPECT_EQ(hosts.appliedRules, 2);
    EXPECT_EQ(hosts.skippedRules, 1);

    // Once a list holds filter rules, its host lines move into the filters and domains stays
    // empty. Code reading domains alone would miss b.example here.
    const BlocklistRules mixed("0.0.0.0 b.example\n||c.example^\nexample.com##.ad\n@@||ok.example^\n");
    EXPECT_TRUE(mixed.domains.empty());
    EXPECT_TRUE(mixed.hasFilterRules());
    EXPECT_EQ(mixed.appliedRules, mixed.filters.appliedRules());
    EXPECT_EQ(mixed.filters.hiding().size(), 1u);
    EXPECT_EQ(mixed.filters.exceptions().size(), 1u);
    EXPECT_EQ(mixed.filters.blocking().size(), 2u);  // b.example as a third-party host rule, and c.example
    EXPECT_EQ(mixed.skippedRules, 0);
}

TEST(BlocklistRules, ManyExceptionsCountAsSkipped) {
    std::string text;
    for (int i = 0; i < 100005; ++i) text += "@@||e" + std::to_string(i) + ".example^\n";
    const BlocklistRules rules(text);
    // The skipped count is not the number of lines missing from the filters: at least 5 are
    // reported here although the filters still hold all 100,005 exceptions.
    EXPECT_GE(rules.skippedRules, 5);
    EXPECT_EQ(rules.filters.exceptions().size(), 100005u);  // reported, not cut
}

TEST(CachedBlocklistRules, TextReadsBackAndBelongsToItsCacheEntry) {
    // The extra 400 ms are there to be lost. The header stores whole seconds, so the time read
    // back is exactly 10:00:00.
    const Date fetched = ISO8601::date("2026-05-01T10:00:00Z").value() + 400ms;
    // A line break inside the address would split the header and push the fetch time out of its
    // place, so text() writes a blank instead.
    const CachedBlocklistRules rules{"https://lists.example/a\nb.txt", fetched, "line one\n\nline three\n"};
    const std::string text = rules.text();
    EXPECT_TRUE(text.starts_with(std::string(CachedBlocklistRules::firstLine) + "\n! url: https://lists.example/a b.txt\n! fetched: 2026-05-01T10:00:00Z\n"));
    const auto back = CachedBlocklistRules::read(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->url, "https://lists.example/a b.txt");
    EXPECT_EQ(back->listText, rules.listText);
    EXPECT_EQ(back->fetched, fetched - 400ms);

    CachedBlocklist kept;
    kept.url = back->url;
    // The kept entry still has the 400 ms that the file lost, so belongs has to accept a
    // difference within the second. One full second more is another fetch.
    kept.fetched = fetched;
    EXPECT_TRUE(back->belongs(kept));
    kept.fetched = fetched + 1s;
    EXPECT_FALSE(back->belongs(kept));

    // A header that ends without a line break is complete and simply has an empty list text.
    EXPECT_EQ(CachedBlocklistRules::read(std::string(CachedBlocklistRules::firstLine) + "\n! url: u\n! fetched: 2026-05-01T10:00:00Z")->listText, "");
    // Each of these breaks one header line: a different first line, a time that does not parse,
    // and no fetch time.
    for (const std::string& bad : {std::string("! Other\n! url: u\n! fetched: 2026-05-01T10:00:00Z\n"),
                                  std::string(CachedBlocklistRules::firstLine) + "\n! url: u\n! fetched: yesterday\n",
                                  std::string(CachedBlocklistRules::firstLine) + "\n! url: u\n"})
        EXPECT_FALSE(CachedBlocklistRules::read(bad)) << bad;
}

// What a kept list's text and the code converting it hand the compiler is what its compiled lists
// are kept under: the same rules share their compiled lists, and any other rules compile again.
TEST(CachedBlocklistRules, ACompiledListIsKeyedByTheRulesHandedToTheCompiler) {
    // For a pure host list the filters stay empty and the domains carry the rules; for a mixed
    // list it is the other way round. Either way the JSON of the chunks is what gets hashed.
    const auto compiled = [](const std::string& text) {
        const BlocklistRules rules(text);
        std::vector<FilterList> filters;
        if (rules.hasFilterRules()) filters.push_back(rules.filters);
        std::vector<std::string> lists;
        for (const auto& list : MobileBlocklist::customRuleLists(rules.domains, filters, MobileBlocklist::customChunkSize))
            lists.push_back(list.json());
        return lists;
    };
    const std::string list = test::fixtureFile("content-blocking/conversion-list.txt");
    const std::string hosts = test::fixtureFile("content-blocking/conversion-hosts.txt");
    ASSERT_FALSE(list.empty());
    ASSERT_FALSE(hosts.empty());
    const std::string key = CachedBlocklistRules::ruleListKey(compiled(list));
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
    // Its compiled lists are found again under it.
    const std::string identifier = MobileBlocklist::ruleListIdentifier(key, 0, 1);
    EXPECT_EQ(MobileBlocklist::compiledRuleLists(key, {identifier}), (std::vector<std::string>{identifier}));

    // The same text gives the same key, fetched from any address at any time.
    EXPECT_EQ(CachedBlocklistRules::ruleListKey(compiled(list)), key);
    // Another text, even one rule more or one host name fewer, gives another.
    std::string fewerHosts = hosts;
    // erase throws when find returns npos, so the line's presence is asserted first. The 26 is its
    // length: 9 for the address, 1 blank, 15 for the name and 1 line break.
    ASSERT_NE(fewerHosts.find("127.0.0.1 metrics.example\n"), std::string::npos);
    fewerHosts.erase(fewerHosts.find("127.0.0.1 metrics.example\n"), 26);
    // The set starts with the first key, so each key inserted must differ from every one before
    // it, not just from the first.
    std::set<std::string> keys{key};
    for (const std::string& other : {list + "\n||more.example^\n", hosts, fewerHosts, std::string("||a.example^"), std::string("||b.example^")})
        EXPECT_TRUE(keys.insert(CachedBlocklistRules::ruleListKey(compiled(other))).second) << other.substr(0, 80);
    // Lists are told apart where one ends and the next begins, and by their order.
    EXPECT_NE(CachedBlocklistRules::ruleListKey({"[1]", "[2]"}), CachedBlocklistRules::ruleListKey({"[1][2]"}));
    EXPECT_NE(CachedBlocklistRules::ruleListKey({"[1]", "[2]"}), CachedBlocklistRules::ruleListKey({"[2]", "[1]"}));
    // Neither side contributes any text, so the number of lists has to count as well.
    EXPECT_NE(CachedBlocklistRules::ruleListKey({}), CachedBlocklistRules::ruleListKey({""}));
}

TEST(BlocklistRules, LoadingUsesOnlyARulesFileOfTheSameFetch) {
    CachedBlocklist kept;
    kept.url = "https://lists.example/a.txt";
    kept.fetched = ISO8601::date("2026-05-01T10:00:00Z").value();
    kept.domains = {"a.example"};
    kept.skippedRules = 3;
    kept.title = "Kept";
    // Address and fetch time equal those of the kept entry, so its list text is parsed and brings
    // the filter rule.
    const CachedBlocklistRules file{kept.url, kept.fetched, "/banner/*\n"};
    EXPECT_TRUE(BlocklistRules::loading(kept, file).hasFilterRules());
    CachedBlocklistRules stale = file;
    stale.fetched -= 1s;
    for (const auto& rulesFile : {std::optional<CachedBlocklistRules>{}, std::optional(stale)}) {
        const auto loaded = BlocklistRules::loading(kept, rulesFile);
        EXPECT_FALSE(loaded.hasFilterRules());
        EXPECT_EQ(loaded.domains, List{"a.example"});
        EXPECT_EQ(loaded.skippedRules, 3);
        EXPECT_EQ(loaded.title, "Kept");
    }
}

}  // namespace
}  // namespace morvane
