/*
 * Checks the path of scriptlet rules from a list line to the text handed to a page script.
 * Scriptlets::parse reads three notations into one Rule with canonical names, runs decides whether
 * a call may be used given the trust of its list, and ScriptletTable stores the accepted rules by
 * site. calls answers for one host directly, while json writes the whole table so that it can be
 * looked up elsewhere. Sites are read by PageRuleDomains and looked up through the keys of a host,
 * so those two must agree on how wildcards and the empty key are written.
 */
#include "MorvaneCore/ContentBlocking/Scriptlets.h"

#include <gtest/gtest.h>

#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/Foundation/Json.h"
#include "Tests/Support/BlockListAssets.h"

namespace morvane {
namespace {

using Calls = std::vector<Scriptlets::Call>;

TEST(Scriptlets, LinesOfEachFormReadOrRefused) {
    // No value means the line is refused. In a Rule the order is sites, excluded sites, the call
    // with its arguments, and whether it is an exception.
    struct Case {
        std::string line;
        std::optional<Scriptlets::Rule> rule;
    };
    // An empty site stands for every page. An empty call is meaningful in an exception alone,
    // where it switches off all calls for the site. In the #$# form the first call that is not
    // empty is used and split at spaces, so "b c" in double quotes becomes two arguments that keep
    // their quotes. Parsing does not check arguments: aopr without any is read here and turned
    // down later by runs.
    const std::vector<Case> cases{
        {"example.com##+js(set, foo, 1)", Scriptlets::Rule{{"example.com"}, {}, {"set-constant", "foo", "1"}, false}},
        {"example.com##+js(aopr)", Scriptlets::Rule{{"example.com"}, {}, {"abort-on-property-read"}, false}},
        {"##+js()", std::nullopt},
        {"#@#+js()", Scriptlets::Rule{{""}, {}, {}, true}},
        {"a.com#@#+js(nostif, ads)", Scriptlets::Rule{{"a.com"}, {}, {"no-setTimeout-if", "ads"}, true}},
        {"*##+js(nowebrtc)", std::nullopt},
        {"~example.com##+js(nowebrtc)", Scriptlets::Rule{{""}, {"example.com"}, {"nowebrtc"}, false}},
        {"Example.*,~Shop.Example.de##+js(nowebrtc)", Scriptlets::Rule{{"example.*"}, {"shop.example.de"}, {"nowebrtc"}, false}},
        {"example.com#$#abort-on-property-read foo; log", Scriptlets::Rule{{"example.com"}, {}, {"abort-on-property-read", "foo"}, false}},
        {"example.com#$#;; 'set-constant'  a \"b c\"", Scriptlets::Rule{{"example.com"}, {}, {"set-constant", "a", "\"b", "c\""}, false}},
        {"example.com#$# ; ", std::nullopt},
        {"example.com#%#//scriptlet('set-constant', 'a', 'b')", Scriptlets::Rule{{"example.com"}, {}, {"set-constant", "a", "b"}, false}},
        {"example.com#@%#//scriptlet(\"abort-on-property-read.js\", \"x\")",
         Scriptlets::Rule{{"example.com"}, {}, {"abort-on-property-read", "x"}, true}},
        // The first marker found decides: an unfinished "+js(" is not read as another form.
        {"example.com##+js(set, a, b) #$#nowebrtc", std::nullopt},
        {"example.com##+js(set, a, b", std::nullopt},
        {"example.com##.ad", std::nullopt},
        {"nothing here", std::nullopt},
        {"example.com##+js(" + std::string(Scriptlets::lineLimit, 'a') + ")", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Scriptlets::parse(c.line), c.rule) << c.line;
}

TEST(Scriptlets, ArgumentsQuotesEscapesAndNames) {
    struct Case {
        std::string text;
        std::vector<std::string> arguments;
    };
    // A quote opens an argument only at its start, and text after the closing quote is appended,
    // so `x, y`z gives "x, yz". A backslash disappears just before a comma and stays elsewhere. In
    // the last row a tab stands before the quote, so the quote is taken as ordinary text although
    // the tab itself is trimmed.
    for (const auto& c : std::vector<Case>{
             {"a\\,b, 'c,d' ,e", {"a,b", "c,d", "e"}},
             {"", {""}},
             {"a,", {"a", ""}},
             {"`x, y`z , \"q\"", {"x, yz", "q"}},
             {"a\\.b, c\\", {"a\\.b", "c\\"}},
             {"'it''s'", {"it's'"}},
             {"  'a'  ,\t'b'", {"a", "'b'"}},
         })
        EXPECT_EQ(Scriptlets::arguments(c.text), c.arguments) << c.text;

    // Spaces and a .js ending are removed before short names are looked up. A name that is not
    // known passes through, so refusing it is left to runs.
    for (const auto& [written, name] : std::vector<std::pair<std::string, std::string>>{
             {" aopr ", "abort-on-property-read"},
             {"set-constant.js", "set-constant"},
             {"nostif.js", "no-setTimeout-if"},
             {"remove-attr.js", "remove-attr"},
             {"my-own.js", "my-own"},
             {"trusted-set", "trusted-set-constant"}})
        EXPECT_EQ(Scriptlets::canonical(written), name) << written;
}

TEST(Scriptlets, WhichCallsRunAndForWhichLists) {
    // The two flags are the expected answers for an untrusted and for a trusted list.
    struct Case {
        Scriptlets::Call call;
        bool untrusted, trusted;
    };
    // Known calls can still fail for want of arguments: set-constant needs two that are not empty.
    // Trusted lists gain extra calls, but an unknown name or an empty call is refused for them as
    // well.
    for (const auto& c : std::vector<Case>{
             {{"set-constant", "foo", "1"}, true, true},
             {{"abort-on-property-read"}, false, false},
             {{"abort-on-property-read", ""}, false, false},
             {{"set-constant", "", "1"}, false, false},
             {{"set-constant", "a", ""}, false, false},
             {{"set-constant", "a", "b", ""}, true, true},  // only the required ones must be non-empty
             {{"trusted-set-constant", "a", "b"}, false, true},
             {{"replace-node-text", "a", "b", "c"}, false, true},
             {{"nowebrtc"}, true, true},
             {{"not-a-scriptlet"}, false, false},
             {{}, false, false},
         }) {
        EXPECT_EQ(Scriptlets::runs(c.call, false), c.untrusted) << Scriptlets::key(c.call);
        EXPECT_EQ(Scriptlets::runs(c.call, true), c.trusted) << Scriptlets::key(c.call);
    }
    // An exception only takes calls away, so it counts even if it names a call that this list
    // could not run.
    EXPECT_TRUE(ScriptletTable::counts("example.com#@#+js(trusted-set-constant, a, b)", false));
    EXPECT_FALSE(ScriptletTable::counts("example.com##+js(trusted-set-constant, a, b)", false));
    EXPECT_TRUE(ScriptletTable::counts("example.com##+js(trusted-set-constant, a, b)", true));
    EXPECT_FALSE(ScriptletTable::counts("example.com##.ad", true));
}

TEST(Scriptlets, TrustedOnlyFromThePathsOfTheProjectsOwnRepository) {
    struct Case {
        std::string source;
        bool trusted;
    };
    // The scheme must be written as lower-case https, whereas the host may be in any case. The
    // path is matched from its start and in whole segments, which is why uAssetsEvil fails and
    // @master passes. Dot segments and an encoded slash are refused even when written as %2e%2e or
    // %2F, since a server may resolve them to another repository.
    for (const auto& c : std::vector<Case>{
             {"https://ublockorigin.github.io/uAssets/filters/filters.txt", true},
             {"https://UBlockOrigin.GitHub.io/uAssetsCDN/filters/quick-fixes.txt", true},
             {"https://ublockorigin.github.io/uassets/filters/filters.txt", false},
             {"http://ublockorigin.github.io/uAssets/filters/filters.txt", false},
             {"HTTPS://ublockorigin.github.io/uAssets/filters/filters.txt", false},
             {"https://ublockorigin.pages.dev/anything.txt", true},
             {"https://raw.githubusercontent.com/uBlockOrigin/uAssets/master/filters/filters.txt", true},
             {"https://cdn.jsdelivr.net/gh/uBlockOrigin/uAssets@master/filters/filters.txt", true},
             {"https://cdn.jsdelivr.net/gh/uBlockOrigin/uAssets/filters/filters.txt", true},
             // Anyone can publish under a path that merely holds the repository's name.
             {"https://raw.githubusercontent.com/someone/ublockorigin/uassets/main/x.txt", false},
             {"https://cdn.jsdelivr.net/gh/someone/x/gh/ublockorigin/uassets/x.txt", false},
             {"https://cdn.jsdelivr.net/gh/uBlockOrigin/uAssetsEvil/x.txt", false},
             {"https://raw.githubusercontent.com/uBlockOrigin/uAssets/../../someone/repo/main/x.txt", false},
             {"https://raw.githubusercontent.com/uBlockOrigin/uAssets/%2e%2e/%2e%2e/someone/repo/x.txt", false},
             {"https://raw.githubusercontent.com/uBlockOrigin%2FuAssets/master/x.txt", false},
             {"https://easylist.to/easylist/easylist.txt", false},
             {"not an address", false},
             {"https:///uAssets/filters.txt", false},
         })
        EXPECT_EQ(Scriptlets::isTrusted(c.source), c.trusted) << c.source;
    // An empty address is the user's typed rules only when the caller says so.
    EXPECT_FALSE(Scriptlets::isTrusted(""));
    EXPECT_TRUE(Scriptlets::isTrusted("", true));
}

TEST(PageRuleDomains, EntriesKeptDroppedAndRefused) {
    struct Case {
        std::string text;
        std::optional<PageRuleSites> sites;
    };
    // Wildcards without a name and malformed entries are dropped. If that leaves no site although
    // one was written, the whole text is refused, because an empty site list means every page:
    // "~a.com,*" is refused, while "~a.com" alone is fine. Duplicates are kept at this stage.
    for (const auto& c : std::vector<Case>{
             {"", PageRuleSites{}},
             {",,", PageRuleSites{}},
             {" A.com ,~B.A.com,shop.*,a.com", PageRuleSites{{"a.com", "shop.*", "a.com"}, {"b.a.com"}}},
             {"*", std::nullopt},
             {"*.example.com", std::nullopt},
             {"~a.com,*", std::nullopt},
             {"a.com,*,..b", PageRuleSites{{"a.com"}, {}}},
             {"~a.com", PageRuleSites{{}, {"a.com"}}},
             {"ÄBC.de,東京.jp,a_b-c.org", PageRuleSites{{"äbc.de", "東京.jp", "a_b-c.org"}, {}}},
             {".a.com", std::nullopt},
             {"a.com.", std::nullopt},
             {".*", std::nullopt},
         })
        EXPECT_EQ(PageRuleDomains::parse(c.text), c.sites) << c.text;
}

TEST(ScriptletTable, KeysOfAHost) {
    // The keys run from the most specific to the empty one. For each suffix, the second form
    // replaces the last label alone, so a rule for example.* does not reach example.co.uk, but one
    // for example.co.* does.
    EXPECT_EQ(ScriptletTable::keys("Shop.Example.co.uk"),
              (std::vector<std::string>{"shop.example.co.uk", "shop.example.co.*", "example.co.uk", "example.co.*", "co.uk", "co.*", "uk", ""}));
    EXPECT_EQ(ScriptletTable::keys("localhost"), (std::vector<std::string>{"localhost", ""}));
    // Empty labels are dropped before the keys are formed, so stray dots do not change which rules
    // are found.
    EXPECT_EQ(ScriptletTable::keys("..a..b."), (std::vector<std::string>{"a.b", "a.*", "b", ""}));
    EXPECT_EQ(ScriptletTable::keys(""), (std::vector<std::string>{""}));
}

TEST(ScriptletTable, CallsForAPageWithExceptionsAndExclusions) {
    ScriptletTable table;
    table.add(std::vector<std::string>{
                  "example.com##+js(set, foo, 1)",
                  "example.com##+js(set, foo, 1)",
                  "~example.com##+js(nowebrtc)",
                  "example.*##+js(aopr, ads)",
                  "shop.example.com##+js(aopr, ads)",
                  "a.com,b.com##+js(nostif, x)",
                  "b.com#@#+js(nostif, x)",
                  "off.com##+js(nostif, y)",
                  "off.com#@#+js()",
                  "example.com##+js(trusted-set-constant, a, b)",
                  "broken line",
              },
              false);
    // Of eleven lines, one is a duplicate, two are exceptions, one needs a trusted list and one is
    // broken, which leaves 6.
    EXPECT_EQ(table.count(), 6);
    // The ads call is found under shop.example.com and again under example.*, but is returned
    // once, at its most specific place. nowebrtc is missing because the exclusion of example.com
    // covers its subdomains.
    EXPECT_EQ(table.calls("shop.example.com"),
              (Calls{{"abort-on-property-read", "ads"}, {"set-constant", "foo", "1"}}));
    // The exclusion names example.com, so nowebrtc applies to the .de host.
    EXPECT_EQ(table.calls("shop.example.de"), (Calls{{"abort-on-property-read", "ads"}, {"nowebrtc"}}));
    EXPECT_EQ(table.calls("a.com"), (Calls{{"no-setTimeout-if", "x"}, {"nowebrtc"}}));
    // The rule names both a.com and b.com, but the exception on b.com removes the call there and
    // on its subdomains.
    EXPECT_EQ(table.calls("www.b.com"), (Calls{{"nowebrtc"}}));
    // The empty exception silences the site's own call and also nowebrtc, which applies to every
    // page.
    EXPECT_EQ(table.calls("off.com"), Calls{});
    EXPECT_EQ(table.calls("sub.off.com"), Calls{});

    // A second add of the same lines changes nothing; a trusted list adds the trusted call.
    ScriptletTable again = table;
    again.add(std::vector<std::string>{"example.com##+js(set, foo, 1)", "b.com#@#+js(nostif, x)"}, false);
    EXPECT_EQ(again, table);
    again.add(std::vector<std::string>{"example.com##+js(trusted-set-constant, a, b)"}, true);
    EXPECT_EQ(again.count(), 7);
    // The trusted call was added last but comes before the ads call, since example.com is a more
    // specific key than example.*.
    EXPECT_EQ(again.calls("example.com"),
              (Calls{{"set-constant", "foo", "1"}, {"trusted-set-constant", "a", "b"}, {"abort-on-property-read", "ads"}}));
    EXPECT_TRUE(ScriptletTable().isEmpty());
}

TEST(ScriptletTable, PageScriptJSON) {
    // A table with nothing to run gives an empty text, which is not JSON, so a caller has to test
    // for it before parsing.
    EXPECT_EQ(ScriptletTable().json({}), "");
    ScriptletTable onlyExceptions;
    onlyExceptions.add(std::vector<std::string>{"a.com#@#+js(nowebrtc)"}, false);
    // Exceptions alone have nothing to act on, so this counts as nothing to run, even with a
    // paused host.
    EXPECT_EQ(onlyExceptions.json({"a.com"}), "");

    ScriptletTable table;
    table.add(std::vector<std::string>{"example.com##+js(aopr, ads)", "##+js(nowebrtc)"}, false);
    auto parsed = Json::parse(table.json({"paused.com"}));
    // Each of the four texts begins with a newline and ends its lines with one, so a search for
    // newline, host and tab finds a whole host and never the tail of a longer one. "h" maps hosts
    // to call numbers and "r" maps numbers to calls. Numbers follow the sorted hosts, so nowebrtc
    // under the empty host gets 0 although it was added second.
    EXPECT_EQ(parsed, (Json{{"h", "\n\t0\nexample.com\t1\n"},
                            {"r", "\n0\t[\"nowebrtc\"]\n1\t[\"abort-on-property-read\",\"ads\"]\n"},
                            {"x", "\n"},
                            {"e", "\n"},
                            {"p", {"paused.com"}}}));

    ScriptletTable more;
    more.add(std::vector<std::string>{"b.com,~x.b.com##+js(set, a/b, \"1\")", "a.com##+js(set, a/b, \"1\")", "a.com##+js(nowebrtc)",
                                      "c.com#@#+js(nowebrtc)", "c.com#@#+js(set, x, y)"},
             false);
    const std::string text = more.json({});
    // Slashes are written plainly, without the optional JSON escape.
    EXPECT_EQ(text.find("\\/"), std::string::npos);
    parsed = Json::parse(text);
    // Both sites use the same set-constant call, so it is stored once as number 0 and shared.
    EXPECT_EQ(parsed["h"], "\na.com\t0,1\nb.com\t0\n");
    EXPECT_EQ(parsed["r"], "\n0\t[\"set-constant\",\"a/b\",\"1\"]\n1\t[\"nowebrtc\"]\n");
    // Exclusions are kept per host and call. Call 0 is excluded on x.b.com for b.com's rule, while
    // a.com uses the same call without exclusions.
    EXPECT_EQ(parsed["e"], "\nb.com\t0\t[\"x.b.com\"]\n");
    // An exception is one string: the call's parts joined by the U+001F separator, which keeps
    // them apart even if they contain commas. The escape is still visible because the line is
    // itself JSON and has to be parsed a second time.
    EXPECT_EQ(parsed["x"], "\nc.com\t[\"nowebrtc\",\"set-constant\\u001fx\\u001fy\"]\n");
    EXPECT_EQ(parsed["p"], Json::array());

    // A host that is no UTF-8 cannot be written: the whole text falls back.
    EXPECT_EQ(table.json({"\xff"}), "[]");
}

// The real uBlock lists: most of their scriptlet lines are read, and nothing of them throws.
TEST(ScriptletTable, TheUBlockListsParse) {
    // Without the list file there is nothing to measure, so the test is skipped and does not fail.
    const auto filters = test::blockListText("filters.min.txt", "ublock");
    if (!filters) GTEST_SKIP() << test::missingBlockListsMessage();
    std::size_t marked = 0, parsed = 0, running = 0;
    for (auto line : ParsedBlocklist::lines(*filters)) {
        if (line.find("##+js(") == std::string_view::npos && line.find("#@#+js(") == std::string_view::npos) continue;
        ++marked;
        if (auto rule = Scriptlets::parse(line)) {
            ++parsed;
            // Exceptions are counted without asking runs, because they name calls to remove and
            // need no arguments that would work.
            running += rule->exception || Scriptlets::runs(rule->call, true);
        }
    }
    ScriptletTable table;
    table.add(ParsedBlocklist::lines(*filters), true);
    EXPECT_GT(marked, 5000u);
    // With 6000 marked lines the bound is 5940, so at most 59 may be refused.
    EXPECT_GT(parsed, marked * 99 / 100);
    EXPECT_GT(running, parsed * 9 / 10);
    // Duplicates are merged and exceptions are not counted, so half of the running lines is a
    // deliberately loose bound.
    EXPECT_GT(table.count(), static_cast<std::int64_t>(running / 2));
    EXPECT_FALSE(table.calls("www.youtube.com").empty());
    // Json::parse throws on bad input, an empty text included, so this also shows that the table
    // produced one.
    EXPECT_NO_THROW(Json::parse(table.json({})));
    RecordProperty("scriptletLines", static_cast<int>(marked));
    RecordProperty("parsed", static_cast<int>(parsed));
    RecordProperty("running", static_cast<int>(running));
}

}  // namespace
}  // namespace morvane
