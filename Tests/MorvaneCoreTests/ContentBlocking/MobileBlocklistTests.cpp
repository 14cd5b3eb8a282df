/*
 * Checks how a plain list of domains is read, matched against hosts and turned into content rule
 * JSON. Domains are normalised on reading, then used in two ways: stops answers for a single
 * request under the site's options, while the static functions write rule texts, cut them into
 * chunks and name the compiled results. Filter lists join in at both places, beside the domains.
 * The names written by ruleListIdentifier are the ones compiledRuleLists later has to recognise.
 */
#include "MorvaneCore/ContentBlocking/MobileBlocklist.h"

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {
namespace {

using List = std::vector<std::string>;
using Kind = MobileBlocklist::Kind;

TEST(MobileBlocklist, ReadsKindsAndCoveringDomains) {
    // Comments and blank lines go, spaces and the carriage return are trimmed and case is folded,
    // while the order of the file stays.
    const MobileBlocklist list("# ads\n\n Ads.Example.COM \r\nexample.com\nstats.example.net\ncom\n");
    EXPECT_EQ(list.domains(), (List{"ads.example.com", "example.com", "stats.example.net", "com"}));
    for (const auto& [domain, kind] : std::vector<std::pair<std::string, Kind>>{
             {"stats.example.com", Kind::trackers}, {"log.example.net", Kind::trackers}, {"ads.example.com", Kind::ads}, {"catalog.example.com", Kind::trackers}})
        EXPECT_EQ(MobileBlocklist::kind(domain), kind) << domain;
    // The kind is judged from the name alone. example.com and ads.example.com are listed too but
    // do not count as trackers.
    EXPECT_EQ(list.domains(Kind::trackers), List{"stats.example.net"});
    EXPECT_EQ(list.listedDomain("X.Example.com"), "example.com");
    EXPECT_EQ(list.listedDomain("a.b.stats.example.net"), "stats.example.net");
    EXPECT_EQ(list.listedDomain("other.org"), std::nullopt);  // "com" alone covers only itself
    EXPECT_EQ(list.listedDomain("com"), "com");

    MobileSiteOptions options;
    options.blockTrackers = false;
    // The host is covered by stats.example.net, a tracker entry, so switching trackers off lets it
    // through. The next host is covered by example.com, which still falls under ad blocking.
    EXPECT_FALSE(list.stops("a.stats.example.net", options));
    EXPECT_TRUE(list.stops("a.example.com", options));
    const FilterList filters("/banner/*\n");
    // No listed domain covers cdn.other.org, so the filter's path pattern alone stops this
    // request.
    EXPECT_TRUE(list.stops("https://cdn.other.org/banner/x.png", "page.org", options, filters, FilterList::RequestType::image));
    EXPECT_FALSE(list.stops("not a url", "page.org", options, filters, FilterList::RequestType::image));
    // Filter lists follow the ad option. With trackers already off, nothing is left to stop the
    // same image.
    options.blockAds = false;
    EXPECT_FALSE(list.stops("https://cdn.other.org/banner/x.png", "page.org", options, filters, FilterList::RequestType::image));
}

TEST(MobileBlocklist, RuleTextsAndTheDomainsTheyRefuse) {
    // The optional group ends in a dot and the pattern ends in a colon or slash, so x.a.b matches
    // but xa.b and a.b.c do not.
    EXPECT_EQ(MobileBlocklist::rulesJSON({"a.b"}),
              R"([{"trigger":{"url-filter":"^[^:]+://+([^:/]+\\.)?a\\.b[:/]","load-type":["third-party"]},"action":{"type":"block"}}])");
    EXPECT_EQ(MobileBlocklist::rulesJSON({}), "[]");
    // A quote, a backslash or a regex character would break the list or widen the rule.
    EXPECT_EQ(MobileBlocklist::rulesJSON({"a\"b.example", "a\\b.example", "a*b.example", "a(b.example", "ok.example"}),
              MobileBlocklist::rulesJSON({"ok.example"}));
    const auto parsed = parseJson(MobileBlocklist::rulesJSON({"x-y_z.example", "0.example"}));
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)[0]["trigger"]["url-filter"], "^[^:]+://+([^:/]+\\.)?x-y_z\\.example[:/]");

    const auto banners = parseJson(MobileBlocklist::cookieBannerRulesJSON({"#a", "div[title=\"x\\y\"]"}));
    ASSERT_TRUE(banners);
    // Selectors are joined into one rule, and a quote or backslash inside them must survive the
    // trip through JSON.
    EXPECT_EQ((*banners)[0]["action"]["selector"], "#a, div[title=\"x\\y\"]");
    EXPECT_EQ((*banners)[0]["action"]["type"], "css-display-none");

    const FilterList filters("/banner/*\n");
    const auto ads = parseJson(MobileBlocklist::adsRulesJSON({"a.example"}, filters));
    ASSERT_TRUE(ads);
    // One rule comes from the domain and one from the filter.
    EXPECT_EQ(ads->size(), 2u);
    // contentRulesJSON gives the rules without the surrounding brackets. With either side empty,
    // no stray comma may remain, or the JSON would not parse.
    EXPECT_EQ(MobileBlocklist::adsRulesJSON({}, filters), "[" + filters.contentRulesJSON() + "]");
    EXPECT_EQ(MobileBlocklist::adsRulesJSON({"a.example"}, FilterList("")), MobileBlocklist::rulesJSON({"a.example"}));
}

TEST(MobileBlocklist, ChunksAndCompiledListNames) {
    List domains;
    for (int i = 0; i < 120000; ++i) domains.push_back("d" + std::to_string(i) + ".example");
    std::vector<std::size_t> sizes;
    for (const auto& chunk : MobileBlocklist::customChunks(domains)) sizes.push_back(chunk.size());
    // Chunks are filled in order up to 50000, so the remainder of 20000 comes last.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{50000, 50000, 20000}));

    const std::vector<FilterList> filters{FilterList("/a/*\n/b/*\n/c/*\nexample.com##.ad\n@@/ok/*\n"), FilterList("@@/only/*\n")};
    const auto lists = MobileBlocklist::customRuleLists({"a.example"}, filters, 3);
    // The chunk size of 3 leaves exceptions out of the count. The first list has four other rules,
    // split 3 and 1, and its exception is repeated in both chunks, which gives 4 and 2.
    ASSERT_EQ(lists.size(), 3u);  // one domain chunk, two of the first list, none of an exceptions-only list
    EXPECT_EQ(lists[0].ruleCount(), 1u);
    EXPECT_EQ(lists[1].ruleCount(), 4u);
    EXPECT_EQ(lists[2].ruleCount(), 2u);
    EXPECT_EQ(parseJson(lists[2].json())->size(), 2u);
    // A chunk size of zero must end with no lists, even though the filters hold rules.
    EXPECT_EQ(MobileBlocklist::customRuleLists({}, filters, 0).size(), 0u);

    EXPECT_EQ(MobileBlocklist::ruleListIdentifier("k", 0, 3), "morvane-custom-rules-k-0of3");
    const std::string a = "morvane-custom-rules-k-0of2", b = "morvane-custom-rules-k-1of2";
    // Names of another key are passed over, and the result follows the part index, not the order
    // in which the names were found.
    EXPECT_EQ(MobileBlocklist::compiledRuleLists("k", {b, "morvane-custom-rules-j-0of1", a}), (List{a, b}));
    // A set counts only when complete: a missing part, totals that disagree (2 and 3) or an index
    // that is no number gives no result at all, not a partial one.
    EXPECT_EQ(MobileBlocklist::compiledRuleLists("k", {a}), std::nullopt);
    EXPECT_EQ(MobileBlocklist::compiledRuleLists("k", {a, "morvane-custom-rules-k-1of3"}), std::nullopt);
    EXPECT_EQ(MobileBlocklist::compiledRuleLists("k", {a, "morvane-custom-rules-k-xof2"}), std::nullopt);
    EXPECT_EQ(MobileBlocklist::compiledRuleLists("k", {}), std::nullopt);

    MobileSiteOptions options;
    // Custom lists sit right after the built-in ads list and disappear together with it when ads
    // are allowed.
    EXPECT_EQ(MobileBlocklist::ruleLists(options, 2), (List{"ads", "custom-0", "custom-1", "trackers", "cookie-banners"}));
    options.blockAds = false;
    EXPECT_EQ(MobileBlocklist::ruleLists(options, 2), (List{"trackers", "cookie-banners"}));
}

}  // namespace
}  // namespace morvane
