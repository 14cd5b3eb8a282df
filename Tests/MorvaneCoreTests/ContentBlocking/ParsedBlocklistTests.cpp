/*
 * Checks the reader that takes hosts files, domain lists, address= lines and Adblock-style filters
 * as one format. Text is cut into lines, classify sorts a line into host entry, rule, comment or
 * other, and the constructor gathers title, domains and a count of skipped rules from that. Domain
 * normalisation and the address test are also checked on their own, since classify's answers
 * depend on such distinctions.
 */
#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using Line = ParsedBlocklist::Line;

TEST(ParsedBlocklistLines, SplitOnEveryLineBreakAndTrimSpacesOnly) {
    // CR LF, lone CR, VT, FF, NEL, LS and PS all end a line; empty lines vanish.
    const std::string text = "a\r\nb\rc\vd\fe\xC2\x85" "f\xE2\x80\xA8g\xE2\x80\xA9h\n\n\r\n";
    // The literal above is broken after \x85 because a following f would be read as one more digit
    // of the hex escape.
    const auto lines = ParsedBlocklist::lines(text);
    EXPECT_EQ(lines, (std::vector<std::string_view>{"a", "b", "c", "d", "e", "f", "g", "h"}));
    // Tab and every space separator (no-break space, ideographic space) are trimmed.
    EXPECT_EQ(ParsedBlocklist::trimmed("\t\xC2\xA0 x y\xE3\x80\x80 "), "x y");
    EXPECT_EQ(ParsedBlocklist::trimmed("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");  // a zero-width space is no Zs
}

TEST(ParsedBlocklistDomain, NormalisesOrRefuses) {
    EXPECT_EQ(ParsedBlocklist::domain("ADS.Example.COM."), "ads.example.com");
    // Underscores and a hyphen at the end of a label are accepted, while a hyphen at the start of
    // the name is refused below.
    EXPECT_EQ(ParsedBlocklist::domain("a_b-.example"), "a_b-.example");
    // These fail for different reasons: empty labels, a name without a dot, an IP address, a local
    // name, and characters outside ASCII or a space.
    for (std::string_view bad : {"-ads.example.com", ".example.com", "a..b.com", "localhost", "192.168.0.1",
                                 "localhost.localdomain", "b\xC3\xA4r.example", "", "...", "a b.com"})
        EXPECT_EQ(ParsedBlocklist::domain(bad), std::nullopt) << bad;
    // The limit is on the whole name: 249 + 4 = 253 characters pass and 254 do not. The length of
    // a single label is not limited here.
    EXPECT_TRUE(ParsedBlocklist::domain(std::string(249, 'a') + ".com"));
    EXPECT_FALSE(ParsedBlocklist::domain(std::string(250, 'a') + ".com"));
    EXPECT_TRUE(ParsedBlocklist::isAddress("::1"));
    EXPECT_TRUE(ParsedBlocklist::isAddress("fe80::1%1"));
    EXPECT_FALSE(ParsedBlocklist::isAddress("fe80::1%lo0"));  // only hex digits, ":", "." and "%"
    // The test looks at the characters alone, so a bare number passes although it has no address
    // structure.
    EXPECT_TRUE(ParsedBlocklist::isAddress("1234"));
    EXPECT_FALSE(ParsedBlocklist::isAddress(""));
}

TEST(ParsedBlocklistClassify, EachDialect) {
    // The flag of a host entry is true for the || forms and false for hosts, wildcard and address=
    // lines. Options such as script and third-party leave a || line a host entry, but $domain= or
    // a negated ~script narrows it and makes it a rule. An entry without domains means the line
    // was understood but names nothing to block, as with localhost. After ##, the next character
    // decides: .ad makes a rule, a space makes a comment.
    struct Case { std::string line; Line expected; };
    for (const auto& c : std::vector<Case>{
             {"0.0.0.0 ads.example.com # tracker", Line::hostEntry({"ads.example.com"}, false)},
             {"127.0.0.1 localhost", Line::hostEntry({}, false)},
             {"::1 ip6-localhost", Line::hostEntry({}, false)},
             {"*.ads.example.com", Line::hostEntry({"ads.example.com"}, false)},
             {"0.0.0.0 *.ads.example.com", Line::hostEntry({}, false)},
             {"||ads.example.com^", Line::hostEntry({"ads.example.com"}, true)},
             {"||ads.example.com^|", Line::hostEntry({"ads.example.com"}, true)},
             {"||ads.example.com^$script, Third-Party", Line::hostEntry({"ads.example.com"}, true)},
             {"||ads.example.com^$domain=a.com", Line::rule(true)},
             {"||ads.example.com^$~script", Line::rule(true)},
             {"||ads.example.com", Line::rule(true)},
             {"||example.com/ads^", Line::rule(true)},
             {"address=/ads.example.com/0.0.0.0", Line::hostEntry({"ads.example.com"}, false)},
             {"server=/bad host/", Line::rule(false)},
             {"! Title: My List", Line::comment("My List")},
             {"# Title:    ", Line::comment(std::nullopt)},
             {"##.ad", Line::rule(true)},
             {"## Section", Line::comment(std::nullopt)},
             {"###", Line::comment(std::nullopt)},
             {"# comment", Line::comment(std::nullopt)},
             {"example.com#@#.ad", Line::rule(true)},
             {"@@||example.com^", Line::rule(true)},
             {"[Adblock Plus 2.0]", Line::other()},
             {"192.168.0.1", Line::other()},
             {"LocalHost", Line::other()},
             {"/banner/ad", Line::rule(true)},
             {"10.0.0.1x host.example", Line::rule(true)},
         })
        EXPECT_EQ(ParsedBlocklist::classify(c.line), c.expected) << c.line;
}

TEST(ParsedBlocklist, TitleHostsAndSkippedCount) {
    const std::string longTitle(100, 'T');
    const ParsedBlocklist list("! Title: " + longTitle + "\r\n! Title: Second\n[Adblock Plus 2.0]\n"
                               "0.0.0.0 b.example a.example\n||A.example^\n##.ad\nserver=/bad host/\n127.0.0.1 localhost\n");
    // The first title wins and is cut to 80 characters.
    EXPECT_EQ(list.title, std::string(80, 'T'));
    // Order of first appearance is kept, and A.example is dropped as a duplicate once its case is
    // folded.
    EXPECT_EQ(list.domains, (std::vector<std::string>{"b.example", "a.example"}));
    // The two are ##.ad and the server= line. The header and the localhost entry are not counted.
    EXPECT_EQ(list.skippedRules, 2);
}

}  // namespace
}  // namespace morvane
