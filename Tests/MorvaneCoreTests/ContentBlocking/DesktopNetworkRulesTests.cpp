/*
 * Checks the path from filter list lines to the numbered JSON rules a browser engine loads. parse
 * turns one line into a Filter or refuses it, disabledRule finds the line a badfilter cancels, and
 * compile folds equal conditions together and numbers the result. siteExceptions continues the
 * numbering for allowed sites, and rulesForEngine joins both and fails when there are too many.
 * Since folding rests on equality, the JSON and equality tests insist that an absent field and an
 * empty one stay different.
 */
#include "MorvaneCore/ContentBlocking/DesktopNetworkRules.h"

#include <gtest/gtest.h>

#include <unordered_set>

// Conditions are written with designated fields; the rest stay absent on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace morvane::DesktopNetworkRules {
namespace {

using List = std::vector<std::string>;

// Keys come out in alphabetical order at each level, which is why whole rules can be compared as
// text below.
std::string text(const Rule& rule) { return encodeJson(Json(rule)); }

TEST(DesktopNetworkRulesJson, AbsentEmptyAndFalseSurviveARoundTrip) {
    // Absent fields are left out and not written as null, so an empty condition is just "{}".
    EXPECT_EQ(encodeJson(Json(Condition{})), "{}");
    EXPECT_EQ(parseJson("{}")->get<Condition>(), Condition{});

    Rule rule{7, 3, {"allow"}, {}};
    rule.condition.urlFilter = "|https://Ads.example^";
    // An empty list and false are values and must be written. Dropping them as if they were
    // defaults would give back a different rule.
    rule.condition.resourceTypes = List{};
    rule.condition.initiatorDomains = List{"b.example", "a.example"};  // order kept as given
    rule.condition.isUrlFilterCaseSensitive = false;
    const auto json = parseJson(text(rule));
    EXPECT_EQ((*json)["condition"]["resourceTypes"], Json::array());
    EXPECT_EQ((*json)["condition"]["isUrlFilterCaseSensitive"], false);
    EXPECT_FALSE((*json)["condition"].contains("domainType"));
    const Rule back = json->get<Rule>();
    EXPECT_EQ(back, rule);
    Condition withoutTypes = back.condition;
    withoutTypes.resourceTypes.reset();
    EXPECT_NE(back.condition, withoutTypes);  // present-empty is not absent

    // Keys in any order, unknown keys ignored, null leaves a field absent.
    const auto loose = parseJson(R"({"x":1,"condition":{"domainType":null,"urlFilter":"a"},"action":{"type":"block"},"priority":1,"id":2})");
    EXPECT_EQ(loose->get<Rule>(), (Rule{2, 1, {"block"}, {.urlFilter = "a"}}));
}

TEST(DesktopNetworkRulesJson, AMissingOrMistypedKeyFailsTheRead) {
    // Each text has one defect: no id, an id in quotes, an action without type, an action that is
    // no object, no condition, a name where a list belongs, 0 for false, and a fractional id. None
    // may be converted quietly; 1.5 cut to 1, for example, could clash with another rule's id.
    for (std::string_view bad : {
             R"({"priority":1,"action":{"type":"block"},"condition":{}})",
             R"({"id":"1","priority":1,"action":{"type":"block"},"condition":{}})",
             R"({"id":1,"priority":1,"action":{},"condition":{}})",
             R"({"id":1,"priority":1,"action":"block","condition":{}})",
             R"({"id":1,"priority":1,"action":{"type":"block"}})",
             R"({"id":1,"priority":1,"action":{"type":"block"},"condition":{"requestDomains":"a.example"}})",
             R"({"id":1,"priority":1,"action":{"type":"block"},"condition":{"isUrlFilterCaseSensitive":0}})",
             R"({"id":1.5,"priority":1,"action":{"type":"block"},"condition":{}})",
         }) {
        EXPECT_THROW((void)parseJson(bad)->get<Rule>(), JsonDecodingError) << bad;
    }
}

TEST(DesktopNetworkRulesJson, EqualityDecidesSetMembership) {
    Filter block{{.requestDomains = List{"a.example"}}, 1, false};
    Filter allow = block;
    allow.allow = true;
    Filter reordered{{.initiatorDomains = List{"b.example", "a.example"}}, 1, false};
    Filter sorted{{.initiatorDomains = List{"a.example", "b.example"}}, 1, false};
    // Five go in and four remain, because block is there twice. The allow flag and the order of
    // the domains both count, so two filters with the same domains in another order are not
    // duplicates unless they were sorted before.
    std::unordered_set<Filter> set{block, allow, reordered, sorted, block};
    EXPECT_EQ(set.size(), 4u);
    Filter emptyList{{.resourceTypes = List{}}, 1, false};
    EXPECT_NE(emptyList, Filter{});
    // Equal hashes would be permitted for unequal filters, but here the hash has to tell a present
    // empty list from an absent one as well.
    EXPECT_NE(hashValue(emptyList), hashValue(Filter{}));
}

// An empty expected value means that parse must refuse the line.
struct ParseCase {
    std::string line;
    std::optional<Filter> expected;
};

// The default exclusion when a line names no resource type: such a rule then leaves the page
// itself alone and applies to what the page loads.
const List mainFrame{"main_frame"};

TEST(DesktopNetworkRulesParse, LinesToFiltersOrRefusals) {
    // The priorities used in the table are 1 for a block, 2 for an exception, 3 for an important
    // block and 4 for an important exception. An important block therefore beats an ordinary
    // exception and yields just to an important one.
    const auto blocked = [](Condition c, std::int64_t priority = 1, bool allow = false) { return std::optional<Filter>(Filter{std::move(c), priority, allow}); };
    const std::optional<Filter> refused;
    // "||host^" becomes a lowercase request domain; other patterns stay a URL filter as written.
    // Of two party options the last one counts. "~script" adds to the excluded types, while a
    // named type replaces the default exclusion. Domains are sorted, so lines that differ in their
    // order become equal filters. An unknown or empty option, a second domain option, or a
    // wildcard among the domains refuses the whole line, because a rule without that limit would
    // match more than the list asked for.
    const std::vector<ParseCase> cases{
        {"||Ads.Example.com^", blocked({.requestDomains = List{"ads.example.com"}, .excludedResourceTypes = mainFrame})},
        {"||ads.example^$third-party", blocked({.requestDomains = List{"ads.example"}, .excludedResourceTypes = mainFrame, .domainType = "thirdParty"})},
        {"||ads.example^$~third-party", blocked({.requestDomains = List{"ads.example"}, .excludedResourceTypes = mainFrame, .domainType = "firstParty"})},
        {"||ads.example^$3p,1p", blocked({.requestDomains = List{"ads.example"}, .excludedResourceTypes = mainFrame, .domainType = "firstParty"})},
        {"@@||ads.example^$document", blocked({.requestDomains = List{"ads.example"}, .resourceTypes = List{"main_frame", "sub_frame"}}, 2, true)},
        {"||ads.example^$document", refused},
        {"@@||ads.example^$doc,script", refused},
        {"||ads.example^$script,~script", refused},
        {"||ads.example^$~script", blocked({.requestDomains = List{"ads.example"}, .excludedResourceTypes = List{"main_frame", "script"}})},
        {"||ads.example^$IMAGE,important", blocked({.requestDomains = List{"ads.example"}, .resourceTypes = List{"image"}}, 3)},
        {"@@||ads.example^$important", blocked({.requestDomains = List{"ads.example"}, .excludedResourceTypes = mainFrame}, 4, true)},
        {"/banner/ads^", blocked({.urlFilter = "/banner/ads^", .excludedResourceTypes = mainFrame})},
        {"/banner[0-9]/", refused},
        {"/", blocked({.urlFilter = "/", .excludedResourceTypes = mainFrame})},
        {"||ads.example/x^", blocked({.urlFilter = "||ads.example/x^", .excludedResourceTypes = mainFrame})},
        {"||ads*.example^", blocked({.urlFilter = "||ads*.example^", .excludedResourceTypes = mainFrame})},
        {"||*.example^", refused},
        {"*", refused},
        {"*$script", blocked({.resourceTypes = List{"script"}})},
        {"||ads.example^$", refused},
        {"||ads.example^$script,", refused},
        {"||ads.example^$script,,image", refused},
        {"/ads^$domain=Site.example|~shop.site.example,xhr",
         blocked({.urlFilter = "/ads^", .initiatorDomains = List{"site.example"}, .excludedInitiatorDomains = List{"shop.site.example"},
                  .resourceTypes = List{"xmlhttprequest"}})},
        {"/ads^$domain=b.example|a.example", blocked({.urlFilter = "/ads^", .initiatorDomains = List{"a.example", "b.example"}, .excludedResourceTypes = mainFrame})},
        {"/ads^$domain=a.example,from=b.example", refused},
        {"/ads^$domain=a.example,domain=b.example", refused},
        {"/ads^$domain=a.example.", refused},
        {"/ads^$domain=a.example||b.example", refused},
        {"/ads^$domain=*.example", refused},
        {"/ad s^", refused},
        {"/ad\ts^", refused},
        {"/\xC3\xA4" "ds^", refused},
        {"/ads#x", refused},
        {"", refused},
        {"@@", refused},
        {"/ads^$popup", refused},
        {"/ads^$redirect=noop.js", refused},
        {"/ads^$beacon", blocked({.urlFilter = "/ads^", .resourceTypes = List{"ping"}})},
        {"/Ads^$match-case", blocked({.urlFilter = "/Ads^", .excludedResourceTypes = mainFrame, .isUrlFilterCaseSensitive = true})},
        {"/ads^$badfilter", refused},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.line), c.expected) << c.line;

    // With the slash the first pattern has 2000 characters, the longest that is taken; the second
    // has 2001.
    EXPECT_TRUE(parse("/" + std::string(1999, 'a')));
    EXPECT_FALSE(parse("/" + std::string(2000, 'a')));
}

TEST(DesktopNetworkRulesParse, BadfilterNamesTheLineItCancels) {
    // The result is the line without its badfilter option, or nullopt if there is none. Other
    // options keep their order, and empty ones go, together with a "$" that nothing follows. The
    // option is matched in lower case only, and a "$" within the pattern stays where it is.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"||ads.example^", std::nullopt},
        {"||ads.example^$script,badfilter", "||ads.example^$script"},
        {"||ads.example^$badfilter", "||ads.example^"},
        {"||ads.example^$,badfilter,", "||ads.example^"},
        {"||ads.example^$BADFILTER", std::nullopt},
        {"/a$b/$image,badfilter,third-party", "/a$b/$image,third-party"},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(disabledRule(line), expected) << line;
}

// Names come in descending order, so compile has to sort them itself. Starting at 100000 keeps the
// numbers at six digits, which makes alphabetical and numerical order agree.
List numberedDomains(int n) {
    List out;
    for (int i = n - 1; i >= 0; --i) out.push_back("d" + std::to_string(100000 + i) + ".example");
    return out;
}

TEST(DesktopNetworkRulesCompile, HostNamesFoldIntoChunksOfAThousand) {
    EXPECT_TRUE(compile({}, {}).empty());
    const auto rules = compile(numberedDomains(2500), {});
    // The loop indexes three rules, so a different count has to stop the test here.
    ASSERT_EQ(rules.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rules[i].id, static_cast<std::int64_t>(i) + 1);
        EXPECT_EQ(rules[i].priority, 1);
        EXPECT_EQ(rules[i].action.type, "block");
        EXPECT_EQ(rules[i].condition.excludedResourceTypes, mainFrame);
        // Names from a host list block third-party requests only, so opening such a site directly
        // still works.
        EXPECT_EQ(rules[i].condition.domainType, "thirdParty");
        EXPECT_TRUE(std::ranges::is_sorted(*rules[i].condition.requestDomains));
    }
    // Sorting comes before cutting: 2500 names give chunks of 1000, 1000 and 500, with the lowest
    // name at the start of the first and the highest at the end of the last.
    EXPECT_EQ(rules[0].condition.requestDomains->size(), 1000u);
    EXPECT_EQ(rules[0].condition.requestDomains->front(), "d100000.example");
    EXPECT_EQ(rules[2].condition.requestDomains->size(), 500u);
    EXPECT_EQ(rules[2].condition.requestDomains->back(), "d102499.example");
    // Exactly 1000 names fill one rule without leaving an empty second one. With 1001 the highest,
    // d101000, is left alone in the next rule.
    EXPECT_EQ(compile(numberedDomains(1000), {}).size(), 1u);
    const auto over = compile(numberedDomains(1001), {});
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[1].condition.requestDomains, List{"d101000.example"});
}

TEST(DesktopNetworkRulesCompile, DuplicatesBadfiltersGroupsAndOrder) {
    // A line joins a group when everything but its request domain is equal.
    // "||a.example^$third-party" has the same condition as the host names and shares their rule,
    // while c.example lacks the party limit and gets its own. A badfilter cancels the exact line
    // it names: "||x.example^" does not hit the version with important, which survives with
    // priority 3.
    const auto rules = compile({"b.example", "b.example", "a.example"},
                               {
                                   "||a.example^$third-party",          // joins the host-list rule
                                   "||c.example^",                      // a group of its own
                                   "/ads^$image,script",                // stand-alone, after a grouped line
                                   "/ads^$script,image",                // the same filter again
                                   "/gone^$script",                     // cancelled below
                                   "/gone^$script,badfilter",
                                   "||x.example^$important",            // cancelling without important misses it
                                   "||x.example^$badfilter",
                                   "@@||ok.example^$document",
                                   "@@||ok.example^$script",
                                   "@@/fine^",
                                   "/ads^$popup",                       // refused
                               });
    std::vector<std::string> got;
    for (const auto& rule : rules) got.push_back(text(rule));
    // Rules with a URL filter come first in list order, then the groups in the order they first
    // appeared, beginning with the host names. An exception for documents becomes
    // allowAllRequests, one for scripts a plain allow, so ok.example needs two rules. Ids run from
    // 1 without gaps.
    const std::vector<std::string> expected{
        R"({"action":{"type":"block"},"condition":{"resourceTypes":["image","script"],"urlFilter":"/ads^"},"id":1,"priority":1})",
        R"({"action":{"type":"allow"},"condition":{"excludedResourceTypes":["main_frame"],"urlFilter":"/fine^"},"id":2,"priority":2})",
        R"({"action":{"type":"block"},"condition":{"domainType":"thirdParty","excludedResourceTypes":["main_frame"],"requestDomains":["a.example","b.example"]},"id":3,"priority":1})",
        R"({"action":{"type":"block"},"condition":{"excludedResourceTypes":["main_frame"],"requestDomains":["c.example"]},"id":4,"priority":1})",
        R"({"action":{"type":"block"},"condition":{"excludedResourceTypes":["main_frame"],"requestDomains":["x.example"]},"id":5,"priority":3})",
        R"({"action":{"type":"allowAllRequests"},"condition":{"requestDomains":["ok.example"],"resourceTypes":["main_frame","sub_frame"]},"id":6,"priority":2})",
        R"({"action":{"type":"allow"},"condition":{"requestDomains":["ok.example"],"resourceTypes":["script"]},"id":7,"priority":2})",
    };
    EXPECT_EQ(got, expected);
}

TEST(DesktopNetworkRulesCompile, SiteExceptionsFollowTheCompiledIds) {
    // The 7 is the last id in use, so numbering goes on at 8. Sites are sorted and get an http and
    // an https rule each, which gives 8 and 9 to a.example and 10 and 11 to z.example. Priority 5
    // lies above the 4 of an important exception, so no list rule overrides an allowed site.
    const auto rules = siteExceptions({"z.example", "a.example"}, 7);
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_EQ(text(rules[0]),
              R"({"action":{"type":"allowAllRequests"},"condition":{"requestDomains":["a.example"],"resourceTypes":["main_frame"],"urlFilter":"|http://a.example^"},"id":8,"priority":5})");
    EXPECT_EQ(rules[1].condition.urlFilter, "|https://a.example^");
    EXPECT_EQ(rules[1].id, 9);
    EXPECT_EQ(rules[3].condition.urlFilter, "|https://z.example^");
    EXPECT_EQ(rules[3].id, 11);
    // Repeated sites are not folded: the same name twice still gives four rules.
    EXPECT_EQ(siteExceptions({"a.example", "a.example"}, 0).size(), 4u);
    EXPECT_TRUE(siteExceptions({}, 3).empty());
}

TEST(DesktopNetworkRulesCompile, MoreRulesThanTheEngineTakesIsAnError) {
    // Stand-alone lines, one rule each, and two rules per excepted site.
    List lines;
    // 29,998 lines plus two rules for one site make exactly 30,000, which still fits. A second
    // site brings 30,002, and the call fails as a whole instead of returning a shortened list.
    for (int i = 0; i < 29998; ++i) lines.push_back("/ad" + std::to_string(i) + "^");
    const auto fits = rulesForEngine({}, lines, {"a.example"});
    ASSERT_TRUE(fits.has_value()) << fits.error();
    EXPECT_EQ(fits->size(), 30000u);
    // The last id equals the number of rules, so the site rules continue the compiled numbering
    // without a gap, and they stand at the end.
    EXPECT_EQ(fits->back().id, 30000);
    EXPECT_EQ(fits->back().priority, 5);
    const auto over = rulesForEngine({}, lines, {"a.example", "b.example"});
    ASSERT_FALSE(over.has_value());
    // The message has to name both the number reached and the limit, written without separators.
    EXPECT_NE(over.error().find("30002"), std::string::npos) << over.error();
    EXPECT_NE(over.error().find("30000"), std::string::npos) << over.error();
}

}  // namespace
}  // namespace morvane::DesktopNetworkRules
