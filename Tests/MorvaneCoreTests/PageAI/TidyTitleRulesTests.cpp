/*
 * Checks how page titles are shortened by JSON rule sets keyed by host. A set is decoded, the
 * URL's host picks a site, and the first of that site's rules whose match holds rewrites the
 * title; with no site or no result, the title comes back as it was. Some tests run on the built-in
 * set, whose size and shape are pinned, and others on small sets decoded by a helper. The last
 * test shares both kinds of set between threads.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "MorvaneCore/PageAI/TidyTitleRules.h"

using namespace morvane;

namespace {

// A failed decode is reported with its JSON and gives an empty set, so the calling test runs on to
// its own checks. EXPECT is needed here because the ASSERT macros return no value and cannot be
// used in a function that returns one.
TidyTitleRules rules(const char* json) {
    auto decoded = TidyTitleRules::decode(json);
    EXPECT_TRUE(decoded.has_value()) << json;
    return decoded.value_or(TidyTitleRules{});
}

// Order matters in this set, as rules are tried from the top. The rule with "^/bad/([" stands
// before a valid one for the same path, so the walk has to go past it, and the rule without a
// match stands last to catch what the others leave, such as /other#f. The member "unknown" must
// not stop the decoding.
const char* walkRules = R"({
  "example.com": {"siteName": "Example", "unknown": 1, "rules": [
    {"match": {"pathEquals": "/"}, "title": {"always": "  Example  "}},
    {"match": {"pathEquals": "/feed"}, "title": {"always": "Feed"}},
    {"match": {"pathEquals": "^/lit"}, "title": {"always": "Literal"}},
    {"match": {"pathContainsRegex": "^/bad/(["}, "title": {"always": "Bad"}},
    {"match": {"pathContainsRegex": "^/bad/"}, "title": {"always": "Next rule"}},
    {"match": {"pathContainsRegex": "^/empty"}, "title": {"always": ""}},
    {"match": {"fragmentEquals": ""}, "title": {"removingPattern": "x", "removingPatterns": ["^ab", "b"]}},
    {"title": {"removingPatterns": ["([", "-"]}}
  ]},
  "frag.example": {"siteName": "Fragments", "rules": [
    {"match": {"fragmentEquals": "inbox"}, "title": {"always": "Inbox"}},
    {"match": {"pathEquals": "/only-spaces"}, "title": {"removingPattern": "[a-z]"}},
    {"match": {}, "title": {}}
  ]}
})";

}  // namespace

TEST(TidyTitleRules, BuiltInSetHoldsItsSitesAndRuleShapes) {
    const auto& sites = TidyTitleRules::builtIn().sites();
    // A site added to or removed from the built-in set has to be counted here, and its rules in
    // the tallies below.
    ASSERT_EQ(sites.size(), 52u);
    std::map<std::string, int> kinds;
    std::size_t count = 0;
    for (const auto& [host, site] : sites) {
        // Keys must be lower case because hosts are looked up without regard to case:
        // EN.Wikipedia.org has to reach the same rules as en.wikipedia.org.
        EXPECT_EQ(host, [&] { std::string lower = host; for (char& c : lower) c = static_cast<char>(std::tolower(c)); return lower; }());
        EXPECT_FALSE(host.starts_with("www.")) << host;
        EXPECT_FALSE(site.rules.empty()) << host;
        for (const auto& rule : site.rules) {
            ++count;
            int conditions = 0;
            // A rule with no match holds for any URL that reaches it, so it is tallied apart and
            // has no conditions to check.
            if (!rule.match) ++kinds["no match"];
            else {
                if (rule.match->pathEquals) ++kinds["pathEquals"], ++conditions;
                if (rule.match->pathContainsRegex) ++kinds["pathContainsRegex"], ++conditions;
                if (rule.match->fragmentEquals) ++kinds["fragmentEquals"], ++conditions;
                if (rule.match->fragmentContainsRegex) ++kinds["fragmentContainsRegex"], ++conditions;
                // The decoder also takes an empty match, as walkRules shows, so exactly one
                // condition is a rule of the built-in data alone.
                EXPECT_EQ(conditions, 1) << host;
            }
            // has_value() adds 0 or 1, so the sum is the number of ways the rule sets a title.
            int titles = rule.title.always.has_value() + rule.title.removingPattern.has_value() +
                         rule.title.removingPatterns.has_value();
            EXPECT_EQ(titles, 1) << host;
            if (rule.title.always) ++kinds["always"];
            if (rule.title.removingPattern) ++kinds["removingPattern"];
            if (rule.title.removingPatterns) ++kinds["removingPatterns"];
        }
    }
    EXPECT_EQ(count, 104u);
    // Both groupings add up to the 104 rules: 25 + 37 + 31 + 10 + 1 by condition, and 55 + 41 + 8
    // by title. A kind that no rule used would have no entry at all, not a zero.
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"no match", 25}, {"pathEquals", 37}, {"pathContainsRegex", 31},
                                                 {"fragmentEquals", 10}, {"fragmentContainsRegex", 1}, {"always", 55},
                                                 {"removingPattern", 41}, {"removingPatterns", 8}}));
}

TEST(TidyTitleRules, BuiltInRulesShortenTitles) {
    struct Case {
        std::string title, url, expected;
    };
    // Some results come from the address alone: #imp gives "Important" although the page says
    // "Starred", and the agenda view gives "Schedule". Others are cut from the title: "(3) Ada on
    // Twitter: "Hello" / Twitter" loses its count, " on Twitter" and the ending.
    for (const auto& c : std::vector<Case>{
             {"Inbox (3) - me@example.com - Gmail", "https://mail.google.com/mail/u/0/#inbox", "Gmail"},
             {"Starred - me@example.com - Gmail", "https://mail.google.com/mail/u/0/#imp", "Important"},
             {"Trash - me", "https://mail.google.com/mail/u/0/#trash", "Trash"},
             {"Receipts - me@example.com - Gmail", "https://mail.google.com/mail/u/0/#label/Receipts", "Receipts"},
             {"Inbox - me@example.com", "https://gmail.com/", "Gmail"},
             {"Budget - Google Sheets", "https://docs.google.com/spreadsheets/d/1abc/edit", "Budget"},
             {"Plan - Google Docs", "https://docs.google.com/document/d/1abc/edit", "Plan"},
             {"Deck - Google Slides", "https://docs.google.com/presentation/d/1abc/edit", "Deck"},
             {"Survey - Google Forms", "https://docs.google.com/forms/d/1abc/edit", "Survey"},
             {"Google Calendar - Week of 4 May", "https://calendar.google.com/calendar/u/0/r/week", "Week of 4 May"},
             {"Google Calendar - Agenda", "https://calendar.google.com/calendar/u/0/r/agenda", "Schedule"},
             {"Google Calendar", "https://calendar.google.com/calendar/u/0", "Calendar"},
             {"Wikipedia, the free encyclopedia", "https://en.wikipedia.org/wiki/Main_Page", "Wikipedia"},
             {"Ada Lovelace - Wikipedia", "https://EN.Wikipedia.org/wiki/Ada_Lovelace", "Ada Lovelace"},
             {"Fix the parser by octo-cat · Pull Request #12 · org/repo", "https://github.com/org/repo/pull/12",
              "Fix the parser"},
             {"Recent – Figma", "https://www.figma.com/files/recent", "Recently Viewed"},
             {"Wireframes – Figma", "https://www.figma.com/file/abc/Wireframes", "Wireframes"},
             {"Figma: the collaborative interface design tool", "https://figma.com", "Figma"},
             {"(12+) Home / Twitter", "https://twitter.com/home", "Twitter"},
             {"(3) Ada on Twitter: \"Hello\" / Twitter", "https://twitter.com/ada/status/1", "Ada: \"Hello\""},
             {"cats - Twitter Search", "https://twitter.com/search?q=cats", "cats"},
             {"Never Gonna Give You Up - YouTube", "https://www.youtube.com/watch?v=dQw4w9WgXcQ", "Never Gonna Give You Up"},
             {"(5) WhatsApp", "https://web.whatsapp.com/", "WhatsApp"},
         }) {
        EXPECT_EQ(TidyTitleRules::builtIn().tidy(c.title, c.url), c.expected) << c.url;
    }
}

TEST(TidyTitleRules, SiteLookupTakesTheHostOrItsWwwForm) {
    TidyTitleRules set = rules(R"({"example.com": {"siteName": "Example", "rules": []},
                                   "www.both.com": {"siteName": "Both with www", "rules": []},
                                   "both.com": {"siteName": "Both", "rules": []}})");
    ASSERT_NE(set.site("WWW.Example.COM"), nullptr);
    EXPECT_EQ(set.site("Example.com")->siteName, "Example");
    // The full host is preferred when it has a key of its own.
    EXPECT_EQ(set.site("www.both.com")->siteName, "Both with www");
    EXPECT_EQ(set.site("m.example.com"), nullptr);
    EXPECT_EQ(set.site("wwwexample.com"), nullptr);
    EXPECT_EQ(set.site("sub.www.example.com"), nullptr);
    EXPECT_EQ(TidyTitleRules::builtIn().site("m.youtube.com"), nullptr);
}

TEST(TidyTitleRules, TheFirstRuleThatHoldsIsTheOnlyOneUsed) {
    TidyTitleRules set = rules(walkRules);
    struct Case {
        std::string title, url, expected;
    };
    // "A-B" at /lit#f passes all the rules down to the last, where "([" is skipped and "-" is
    // removed. "ab xabxb " becomes "ab abb " without x, " abb " without the leading ab, " a "
    // without b, and is then trimmed. %62 is the letter b, so in%62ox equals inbox.
    for (const auto& c : std::vector<Case>{
             {"", "https://example.com/", ""},
             {"t", "https://unknown.example/", "t"},
             {"t", "/relative/path", "t"},
             {"t", "not an address", "t"},
             {"Home", "https://example.com", "  Example  "},  // empty path is "/"; always is not trimmed
             {"Home", "https://example.com/#frag", "  Example  "},
             {"A-B", "https://example.com/feed/#f", "AB"},   // "/feed/" is not "/feed"
             {"Feed page", "https://example.com/feed", "Feed"},
             {"A-B", "https://example.com/lit#f", "AB"},     // pathEquals "^/lit" is literal
             {"t", "https://example.com/bad/x", "Next rule"},  // a match pattern that does not compile rejects its rule
             {"Kept", "https://example.com/empty#f", "Kept"},  // an empty result gives the title; later rules are not tried
             {"ab xabxb ", "https://example.com/other", "a"},    // x, then ^ab, then b, every match, trimmed
             {"a-b-c", "https://example.com/other#f", "abc"},  // a bad title pattern is skipped
             {"Inbox (2)", "https://frag.example/mail#inbox", "Inbox"},
             {"Inbox (2)", "https://frag.example/mail%20box#in%62ox", "Inbox"},  // decoded fragment
             {"ab  cd", "https://frag.example/only-spaces", "ab  cd"},         // only white space left
             {"  padded  ", "https://frag.example/x", "padded"},               // empty match and title only trim
         }) {
        EXPECT_EQ(set.tidy(c.title, c.url), c.expected) << c.title << " at " << c.url;
    }
}

TEST(TidyTitleRules, DecodingIsStrictAboutRequiredMembersAndTypes) {
    // A required member that is missing or of the wrong type fails the whole set, not just its own
    // site: the valid a.com does not save the set in which b.com is a number.
    for (const char* bad : {
             R"({"a.com": {"rules": []}})",
             R"({"a.com": {"siteName": "A"}})",
             R"({"a.com": {"siteName": "A", "rules": [{"match": {}}]}})",
             R"({"a.com": {"siteName": "A", "rules": [{"title": {"always": 3}}]}})",
             R"({"a.com": {"siteName": "A", "rules": [{"title": {"removingPatterns": "x"}}]}})",
             R"({"a.com": {"siteName": "A", "rules": [{"match": {"pathEquals": ["/"]}, "title": {}}]}})",
             R"({"a.com": {"siteName": "A", "rules": []}, "b.com": 1})",
             R"([])",
             "{",
         }) {
        EXPECT_FALSE(TidyTitleRules::decode(bad).has_value()) << bad;
    }
    // Unknown members are ignored at both levels, and a title object with none of the known
    // members still counts as a rule.
    auto ok = TidyTitleRules::decode(R"({"a.com": {"siteName": "A", "extra": [1], "rules": [{"title": {"other": 1}}]}})");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->sites().at("a.com").rules.size(), 1u);
    // The fixed title wins over the pattern and keeps its spaces; had "k" been removed as well,
    // the result would be " ept ".
    EXPECT_EQ(TidyTitleRules::apply({std::string(" kept "), std::string("k"), std::nullopt}, "x"), " kept ");
}

TEST(TidyTitleRules, TidyIsSafeFromManyThreadsAtOnce) {
    const std::vector<std::pair<std::string, std::string>> titles{
        {"Ada Lovelace - Wikipedia", "https://en.wikipedia.org/wiki/Ada_Lovelace"},
        {"Song - YouTube", "https://youtube.com/watch?v=1"},
        {"Plan - Google Docs", "https://docs.google.com/document/d/1/edit"},
        {"(2) Ada on Twitter / Twitter", "https://twitter.com/ada"},
    };
    std::vector<std::string> expected;
    // Worked out on one thread before the others start, so the later results have something fixed
    // to be compared with.
    for (const auto& [title, url] : titles) expected.push_back(TidyTitleRules::builtIn().tidy(title, url));
    // Fresh patterns, so the threads race to compile and store them.
    std::string json = R"({"race.example": {"siteName": "Race", "rules": [)";
    // For i = 7 this adds a rule that matches "^/p7$" and removes " 7$". The anchors keep /p1 from
    // also matching /p12, and the comma goes before all but the first rule because JSON allows
    // none at the end.
    for (int i = 0; i < 50; ++i) json += (i ? "," : "") + std::string(R"({"match": {"pathContainsRegex": "^/p)") +
                                         std::to_string(i) + R"($"}, "title": {"removingPattern": " )" +
                                         std::to_string(i) + R"($"}})";
    json += "]}}";
    TidyTitleRules race = rules(json.c_str());

    std::vector<std::thread> threads;
    // One counter for each thread, written by that thread alone, so counting needs no lock.
    std::vector<int> failures(8, 0);
    // t is captured by value because the loop goes on changing it; the rest is shared by reference
    // and has to outlive the threads.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (std::size_t i = 0; i < titles.size(); ++i)
                    if (TidyTitleRules::builtIn().tidy(titles[i].first, titles[i].second) != expected[i]) ++failures[t];
                // Thread t starts at page t and visits all 50 pages in its 50 rounds. Reaching
                // page 49 tries the patterns of the 49 rules before it, so the threads keep
                // meeting on the same patterns.
                std::string n = std::to_string((round + t) % 50);
                if (race.tidy("Page " + n, "https://race.example/p" + n) != "Page") ++failures[t];
            }
        });
    // Joining comes before the counters are read and before the locals used by the threads go
    // away.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(8, 0));
}
