/*
 * Checks how hiding rules from filter lists become a stylesheet for one host, and how a whole list
 * is split up for the desktop engines. The constructor takes rule lines, parse decides which of
 * them are plain enough, and css picks those that apply to a host and its parent domains. A
 * refused line must leave no trace in the stylesheet. read sorts list text into hosts, network
 * rules and hiding rules, and its entry has to survive being written and read back.
 */
#include "MorvaneCore/ContentBlocking/DesktopHidingRules.h"

#include <gtest/gtest.h>

#include "MorvaneCore/ContentBlocking/ProceduralHiding.h"

namespace morvane {
namespace {

// Expected output for one selector. Each selector gets a block of its own, so a selector the
// engine rejects does not take its neighbours down with it.
std::string hide(const std::string& s) { return s + "{display:none!important}"; }

TEST(DesktopHidingRules, HostsExclusionsAndExceptions) {
    // For shop.example.com the exception on example.com reaches the subdomain and removes .ad,
    // although a generic and a site rule both ask for it. The exclusion "~example.com" likewise
    // removes .elsewhere. What remains is sorted, and .ad-container also gets a rule that
    // collapses its height.
    const DesktopHidingRules rules({"##.ad", "example.com##.ad", "~example.com##.elsewhere", "example.com#@#.ad", "##.b",
                                    "shop.example.com##.only-shop", "##.ad-container"});
    EXPECT_EQ(rules.css("shop.example.com"), hide(".ad-container") + "\n" + hide(".b") + "\n" + hide(".only-shop") +
                                                 "\n.ad-container{min-block-size:0!important;max-block-size:0!important;overflow:clip!important}");
    // No site rule names this host, so .ad is not excepted and .elsewhere applies, while
    // .only-shop stays out.
    EXPECT_EQ(rules.css("WWW.Other.COM"), hide(".ad") + "\n" + hide(".ad-container") + "\n" + hide(".b") + "\n" +
                                              hide(".elsewhere") +
                                              "\n.ad-container{min-block-size:0!important;max-block-size:0!important;overflow:clip!important}");
    // Without a host not even the generic rules are given out.
    EXPECT_EQ(rules.css(""), "");
    EXPECT_EQ(DesktopHidingRules().css("a.example"), "");
    EXPECT_FALSE(DesktopHidingRules().hasRules());
    EXPECT_EQ(DesktopHidingRules({"##.x", "#@#.x"}).css("a.example"), "");
    // hasRules tells whether lines were taken, not whether css has output: the exception cancels
    // the one selector, and the answer is still true.
    EXPECT_EQ(DesktopHidingRules({"##.x", "#@#.x"}).hasRules(), true);
    // Sorting is by character, which puts "[" behind the dot of a class. The collapsing rule joins
    // its selectors with a comma, while .b takes no part in it.
    EXPECT_EQ(DesktopHidingRules({"##.b", "##[id^=\"div-gpt-ad\"]", "##.dfp-slot"}).css("a.example"),
              hide(".b") + "\n" + hide(".dfp-slot") + "\n" + hide("[id^=\"div-gpt-ad\"]") +
                  "\n.dfp-slot,[id^=\"div-gpt-ad\"]{min-block-size:0!important;max-block-size:0!important;overflow:clip!important}");
}

TEST(DesktopHidingRules, OnlyTheRestrictedSyntaxWholeNeverSmuggledCSS) {
    struct Case { std::string line; bool taken; };
    // Nesting of :has is taken up to 16 levels: deep has 17 and is refused, deep16 has 16 and
    // passes.
    std::string deep = "example.com##.a";
    for (int i = 0; i < 17; ++i) deep += ":has(.b";
    deep += std::string(17, ')');
    std::string deep16 = "example.com##.a";
    for (int i = 0; i < 16; ++i) deep16 += ":has(.b";
    deep16 += std::string(16, ')');
    // A generic line may not use :has, which needs a domain in front. "##." plus 2045 letters
    // makes 2048 characters and passes, one more is refused. A domain list of nothing but commas
    // is refused too, since reading it as empty would turn the rule into a generic one.
    for (const auto& c : std::vector<Case>{
             {"##div.banner[data-ad=top]:not(.keep)", true},
             {"##.a:not(.b):not([x=\"1-2\"])", true},
             // A quoted ";" is refused inside an exclusion as outside one.
             {"##.a:not(.b):not([x=\"1;2\"])", false},
             {"##.a:not([x='1;2'])", false},
             {"##.a .b", false},
             {"example.com##.feed:has(.sponsored)", true},
             {"example.com##.feed:has(> .x, .y) ~ p", true},
             {"##.feed:has(.sponsored)", false},
             {"##.a:empty", true},
             {deep16, true},
             {deep, false},
             {"example.com##.a:has(.b))", false},
             {"example.com##.a:has(.b", false},
             {"##." + std::string(2045, 'a'), true},
             {"##." + std::string(2046, 'a'), false},
             {",,##.a", false},
             {"example.com#?#.a", false},
             // A valid start followed by CSS of its own is refused, whatever the route.
             {"##.a{}body{background:red}", false},
             {"##.a:not(.b){}body{color:red}", false},
             {"##.a:not(.b);color:red", false},
             {"example.com##.a:has(.b){}x{", false},
             {"example.com##.a:has(.b);}", false},
             {"##.a:empty{}", false},
             {"##[x=\"a;b\"]", false},
             {"##.a\n}", false},
         }) {
        const bool taken = DesktopHidingRules::parse(c.line).has_value();
        EXPECT_EQ(taken, c.taken) << c.line;
        // Both readers must judge a line alike. If they disagreed, a line could be handled twice
        // or by neither.
        EXPECT_EQ(ProceduralHiding::plainReaderTakes(c.line), taken) << c.line;
        if (taken) continue;
        // Asked for the very host the site rules name, so an empty answer comes from the refusal
        // and not from a host that does not match.
        EXPECT_EQ(DesktopHidingRules({c.line}).css("example.com"), "") << c.line;
    }
    // Goes from the full host to its parents by dropping the first label, down to the last one. A
    // trailing dot is kept and not cut off or treated as an empty label.
    EXPECT_EQ(DesktopHidingRules::suffixes("a.b.example.com"),
              (std::vector<std::string>{"a.b.example.com", "b.example.com", "example.com", "com"}));
    EXPECT_EQ(DesktopHidingRules::suffixes("example.com."), (std::vector<std::string>{"example.com.", "com."}));
}

TEST(DesktopHidingRules, ReadSortsAListForTheDesktopEngines) {
    const Date fetched = dateFromReferenceSeconds(800000000);
    const auto entry = DesktopHidingRules::read(
        "! Title: Example\n! Title: Second\n"
        "0.0.0.0 tracker.example.com\nplain.example.org\n"
        "  ||ads.example.com^  \n||script.example.com^$script\n||party.example.com^$third-party\n||ends.example.com^$\n"
        "@@||tracker.example.com^\n@@||a.b.example.net^$document\n"
        "example.net\nb.example.net\nx.a.b.example.net\nother.example.net\n\n"
        "example.com##.ad\nexample.com##+js(nowebrtc)\nexample.com##div:has-text(x)\nexample.com##div:style(color: red)\n"
        "##div:has-text(x)\n"
        "!#if env_firefox\n||firefox.example^\nexample.com##.firefox\n!#endif\n",
        "https://lists.example/a.txt", fetched);
    // The address and time are those passed in, and the first of the two titles wins.
    EXPECT_EQ(entry.url, "https://lists.example/a.txt");
    EXPECT_EQ(entry.title, "Example");
    EXPECT_EQ(entry.fetched, fetched);
    EXPECT_TRUE(entry.hasNetworkSource);
    // Script, text and style rules are kept here as written because they name a domain. The same
    // :has-text line without one is left out.
    EXPECT_EQ(entry.hidingRules, (std::vector<std::string>{"example.com##.ad", "example.com##+js(nowebrtc)", "example.com##div:has-text(x)",
                                                          "example.com##div:style(color: red)"}));
    // Blanks around a line are trimmed and the order of the list is kept. Plain host lines do not
    // appear here, as they have no rule syntax.
    EXPECT_EQ(entry.networkRules,
              (std::vector<std::string>{"||ads.example.com^", "||script.example.com^$script", "||party.example.com^$third-party",
                                        "@@||tracker.example.com^", "@@||a.b.example.net^$document"}));
    // Allowed again: the host itself, its parents and its subdomains; the plain hosts keep them.
    EXPECT_EQ(entry.domains, (std::vector<std::string>{"plain.example.org", "ads.example.com", "party.example.com", "ends.example.com",
                                                       "other.example.net"}));
    // These are the plain host lines as listed, sorted and untouched by exceptions. The exception
    // for a.b.example.net removes example.net, b.example.net and x.a.b.example.net from domains,
    // but other.example.net is neither parent nor subdomain and stays in both.
    EXPECT_EQ(entry.sourceHosts, (std::vector<std::string>{"b.example.net", "example.net", "other.example.net", "plain.example.org",
                                                           "tracker.example.com", "x.a.b.example.net"}));
    // "$" with no option, which the network reader refuses (its host still blocked), the generic
    // procedural line nobody takes, and the inactive branch's two lines once each.
    EXPECT_EQ(entry.skippedRules, 4);

    const auto hosts = DesktopHidingRules::read("# a host file\n0.0.0.0 b.example\n127.0.0.1 a.example b.example\n", "u", fetched);
    EXPECT_EQ(hosts.domains, (std::vector<std::string>{"b.example", "a.example"}));
    // nullopt means a pure host file, where domains already says everything. The anchor list below
    // gets an empty vector instead: it has rules, but no plain host lines. The two must not be
    // mixed up.
    EXPECT_EQ(hosts.sourceHosts, std::nullopt);
    EXPECT_TRUE(hosts.networkRules.empty() && hosts.hidingRules.empty());
    EXPECT_EQ(hosts.skippedRules, 0);

    const auto anchors = DesktopHidingRules::read("||ads.example.com^\n", "u", fetched);
    EXPECT_EQ(anchors.domains, std::vector<std::string>{"ads.example.com"});
    EXPECT_EQ(anchors.sourceHosts, std::vector<std::string>{});

    // What it writes reads back whole from the cache file.
    EXPECT_EQ(CachedBlocklist::read(entry.text()), entry);
}

}  // namespace
}  // namespace morvane
