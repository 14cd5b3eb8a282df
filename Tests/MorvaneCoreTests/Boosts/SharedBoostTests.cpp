/*
 * Checks the form of a boost that people pass around as a link. A `SharedBoost` is made from a
 * `Boost`, keeps just the settings that change a page, and turns back into one with `boost()`.
 * `problems()` lists what is wrong with a record, and a record that changes nothing gets no link.
 * Writing goes from JSON through raw deflate to URL-safe Base64, and `fromLink` undoes those
 * steps, refusing a damaged or oversized payload. Reading and judging are separate: a record can
 * be read and still have problems.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Boosts/SharedBoost.h"
#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/RawDeflate.h"
#include "Tests/MorvaneCoreTests/Sidebar/PythonPeer.h"

using namespace morvane;

namespace {

// A record with no problems, so a test that changes one field sees just the problem that change
// causes.
SharedBoost tinted() {
    SharedBoost s("Calm", "example.com");
    s.strength = 0.5, s.hue = 0.2;
    return s;
}

// Packs any JSON as a link's payload without going through `link()`, so tests can feed `fromLink`
// text that no valid record would produce.
std::string payloadOf(std::string_view json) { return Base64::urlEncoded(*RawDeflate::deflate(json)); }

}  // namespace

TEST(SharedBoostFromBoost, CarriesOnlyWhatChangesThePage) {
    Boost b(UUID::random(), "WWW.Example.COM", "Plain");
    // The hue is set while the strength is still 0, so it has no effect on the page and is not
    // carried. The script is left out too, which makes this record empty.
    b.hue = 0.7, b.js = "alert(1)";
    SharedBoost plain(b);
    EXPECT_EQ(plain.host, "example.com");
    EXPECT_FALSE(plain.hue || plain.strength || plain.darkHue || plain.invert || plain.css);
    EXPECT_TRUE(plain.isEmpty());
    EXPECT_EQ(plain.problems(), (std::vector<std::string>{"It doesn\u2019t change anything."}));
    EXPECT_FALSE(plain.link());
    EXPECT_FALSE(plain.installURL());

    b.strength = 0.4;
    // With some strength the hue now matters. The second hue stays out until it is set.
    EXPECT_EQ(SharedBoost(b).hue, 0.7);
    EXPECT_FALSE(SharedBoost(b).darkHue);
    b.darkHue = 0.3, b.invert = true, b.contrast = 40, b.font = 9, b.textScale = 1.5, b.textCase = Boost::TextCase::lower;
    b.zapped = {".ad"}, b.css = "  ";
    SharedBoost full(b);
    EXPECT_EQ(full.darkHue, 0.3);
    // The font travels by name, not by the editor's number 9, and `boost()` looks the number up
    // again.
    EXPECT_EQ(full.font, "Georgia");
    EXPECT_EQ(full.textCase, "lower");
    EXPECT_FALSE(full.css);  // blank style text is not carried
    EXPECT_FALSE(full.brightness);

    Boost back = full.boost();
    // Each conversion makes a new id, so an installed copy can't be taken for the boost it came
    // from.
    EXPECT_NE(back.id, b.id);
    EXPECT_TRUE(back.js.empty());  // a shared boost never brings a script
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.font, 9);
    EXPECT_EQ(back.textCase, Boost::TextCase::lower);
    // The blank style text was not carried, so it is cleared here before the two style sheets are
    // compared.
    b.css.clear();
    EXPECT_EQ(back.stylesheet(), b.stylesheet());

    // Names that match no font or text case fall back to none when converted. `problems()` is
    // where they get reported.
    full.font = "Comic Sans", full.textCase = "shout";
    EXPECT_FALSE(full.boost().font);
    EXPECT_EQ(full.boost().textCase, Boost::TextCase::none);
}

// Breaks every field at once. The list must be complete and in this order, so checking may not
// stop at the first problem.
TEST(SharedBoostProblems, EveryProblemInOrder) {
    SharedBoost s("   ", "");
    s.v = 2;
    // One past the limit of 280.
    s.about = std::string(281, 'a');
    s.by = "-bad";
    s.preview = "ftp://example.com/";
    // Each value lies just outside its range or well past it. NaN must count as out of range too,
    // though it compares false with both bounds.
    s.hue = 1.5, s.strength = -0.1, s.darkHue = 2, s.contrast = 101, s.brightness = -1, s.saturation = std::nan(""), s.textScale = 3.0001;
    // Font and text case names must match exactly, capitals included.
    s.font = "georgia";
    s.textCase = "Upper";
    // One more than the 200 allowed. The first three are replaced with a selector that is too
    // long, one with braces, and one that passes as a selector but holds "url(". The long one is
    // quoted by its first 40 characters.
    s.zapped = std::vector<std::string>(201, ".x");
    (*s.zapped)[0] = std::string(501, 'p');
    (*s.zapped)[1] = ".a { color: red }";
    (*s.zapped)[2] = "[style*=url(x)]";
    // The length and the content are judged separately, so a text that is too long still has its
    // @import reported.
    s.css = std::string(20001, ' ') + "@import 'x';";
    EXPECT_EQ(s.problems(), (std::vector<std::string>{
                                "Made by a newer Qor (format 2).",
                                "It has no name.",
                                "Its description is longer than 280 characters.",
                                "\u201C\u201D isn\u2019t a site.",
                                "\u201C-bad\u201D isn\u2019t a GitHub user name.",
                                "Its preview page isn\u2019t a web address.",
                                "The hue is out of range.",
                                "The tint is out of range.",
                                "The secondary hue is out of range.",
                                "Contrast is out of range.",
                                "Brightness is out of range.",
                                "Saturation is out of range.",
                                "The text size is out of range.",
                                "\u201Cgeorgia\u201D isn\u2019t one of the editor\u2019s fonts.",
                                "\u201CUpper\u201D isn\u2019t a text case.",
                                "It hides more than 200 things.",
                                "\u201C" + std::string(40, 'p') + "\u201D isn\u2019t a selector.",
                                "\u201C.a { color: red }\u201D isn\u2019t a selector.",
                                "Its CSS uses url(), which loads from the web.",
                                "Its CSS is longer than 20000 characters.",
                                "Its CSS uses @import, which can load or run something.",
                            }));

    SharedBoost edges = tinted();
    // The format must be exactly 1; 0 gets the same message as 2.
    edges.v = 0;
    EXPECT_EQ(edges.problems(), (std::vector<std::string>{"Made by a newer Qor (format 0)."}));
    edges.v = 1;
    // Both ends of each range are allowed. Strength 0 still leaves a record that isn't empty, as
    // its other fields are set.
    edges.hue = 1, edges.strength = 0, edges.textScale = 0.5, edges.contrast = 0;
    EXPECT_TRUE(edges.problems().empty());
    edges.textScale = 3, edges.contrast = 100, edges.strength = 1;
    edges.name = std::string(60, 'n');
    EXPECT_TRUE(edges.problems().empty());
    edges.name = "  " + std::string(61, 'n') + " ";
    EXPECT_EQ(edges.problems(), (std::vector<std::string>{"Its name is longer than 60 characters."}));
    // Back to a good name, so that the host is the one problem left.
    edges.name = std::string(60, 'n');
    edges.host = "Example.com";
    EXPECT_EQ(edges.problems(), (std::vector<std::string>{"\u201CExample.com\u201D isn\u2019t a site."}));
}

TEST(SharedBoostProblems, HostsAndGitHubNames) {
    for (const char* good : {"example.com", "a-b.c0.d", "10.0.0.1", "x.y", "bbc.co.uk", "someone.github.io"}) EXPECT_TRUE(SharedBoost::isHost(good)) << good;
    // The last four are well-formed names but public suffixes, under which many unrelated sites
    // live, so a boost for one would reach all of them.
    for (const char* bad : {"localhost", ".a.b", "a.b.", "www.a.b", "A.b", "a..b", "-a.b", "a-.b", "a_b.c", "\u00E9.fr", "",
                            "co.uk", "github.io", "com.au", "blogspot.com"})
        EXPECT_FALSE(SharedBoost::isHost(bad)) << bad;
    // A label may have 63 characters, the limit DNS sets, and 64 is too many.
    EXPECT_TRUE(SharedBoost::isHost(std::string(63, 'a') + ".b"));
    EXPECT_FALSE(SharedBoost::isHost(std::string(64, 'a') + ".b"));
    EXPECT_FALSE(SharedBoost::isHost(std::string(250, 'a') + ".bcd"));

    for (const char* good : {"a", "Octo-Cat", "x1"}) EXPECT_TRUE(SharedBoost::isGitHubName(good)) << good;
    for (const char* bad : {"", "-a", "a-", "a b", "a_b"}) EXPECT_FALSE(SharedBoost::isGitHubName(bad)) << bad;
    // GitHub names end at 39 characters, with hyphens allowed only inside.
    EXPECT_TRUE(SharedBoost::isGitHubName(std::string(39, 'a')));
    EXPECT_FALSE(SharedBoost::isGitHubName(std::string(40, 'a')));
}

// `fetchIssue` gives back one issue at most, or nothing when the text passes.
TEST(SharedBoostProblems, StyleTextThatLoadsOrRuns) {
    const std::string escape = "Its CSS escapes a letter or number (only punctuation may be escaped).";
    struct Case {
        const char* css;
        std::optional<std::string> issue;
    };
    // A function counts only when its whole name matches, in any case, with "(" right after it:
    // "myurl(", "--x-url(" and "url (" all pass. An escape could spell a banned name in another
    // way, so a backslash before a letter, a digit, another backslash or the end of the text is
    // refused.
    for (const Case& c : std::vector<Case>{
             {"p { color: red }", std::nullopt},
             {"a { background: URL(x) }", "Its CSS uses url(), which loads from the web."},
             {"a { background: -webkit-image-set(x) }", "Its CSS uses -webkit-image-set(), which loads from the web."},
             {"a { background: myurl(x) }", std::nullopt},
             {"a { background: url (x) }", std::nullopt},
             {"a { b: \u00E9url(x) }", std::nullopt},  // a letter of another script keeps the word going
             {"a { content: \"\\'\" }", std::nullopt},
             {"a { content: \"\\31\" }", escape},
             {"a { content: \"\\\\a\" }", escape},
             {"a \\", escape},
             {"a \\\\", escape},
             {"a \\\u00E9", escape},
             {"\\31 url(x)", escape},  // escapes are judged first
             {"a { b: JavaScript:x }", "Its CSS uses javascript:, which can load or run something."},
             {"a { behavior : x }", "Its CSS uses behavior :, which can load or run something."},
             {"a { -moz-binding: x; b: url(y) }", "Its CSS uses -moz-binding, which can load or run something."},
             {"a { b: paint(x) }", "Its CSS uses paint(), which loads from the web."},
             {"a { b: --x-url(x) }", std::nullopt},
             // A mark or joiner after "\\" or "(" is a character of its own to CSS, so it hides neither.
             {"a { content: \"\\\u0301\" }", escape},
             {"a { content: \"\\\u200D31\" }", escape},
             {"a{background:url(\u0592x.png)}", "Its CSS uses url(), which loads from the web."},
             {"a{background:url(\u200Dx.png)}", "Its CSS uses url(), which loads from the web."},
             {"a { b: ur\u0301l(x) }", std::nullopt},
         })
        EXPECT_EQ(SharedBoost::fetchIssue(c.css), c.issue) << c.css;
}

TEST(SharedBoostProblems, StyleTextCannotCloseItsStyleSheet) {
    // The HTML parser ends a style element at its closing tag without regard to CSS quotes, so "<"
    // is refused even inside a string. ">" stays allowed, as child selectors need it.
    for (const char* css : {"p{}</style><script>x()</script>", "p { content: \"<\" }", "</STYLE >"}) {
        SharedBoost s = tinted();
        s.css = css;
        EXPECT_EQ(s.problems(), (std::vector<std::string>{"Its CSS has a \u201C<\u201D, which could end its style sheet."})) << css;
    }
    SharedBoost s = tinted();
    s.css = "p > a { color: red }";
    EXPECT_TRUE(s.problems().empty());
}

TEST(SharedBoostLink, WritesAndReadsBothForms) {
    MORVANE_REQUIRE_PYTHON();
    SharedBoost s = tinted();
    // The slash and the letter outside ASCII show that text passes through JSON and Base64
    // unchanged.
    s.about = "Softer / calmer \u00FC";
    s.by = "octo";
    s.preview = "https://example.com/p";
    s.zapped = std::vector<std::string>{"#ad"};
    s.css = "p { margin: 0 }";
    s.textCase = "capitalize";
    auto link = s.link();
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->starts_with(SharedBoost::linkPrefix));
    // The search starts after the prefix, which has slashes of its own. These three characters
    // belong to standard Base64 and can be altered or need escaping in an address.
    EXPECT_EQ(link->find_first_of("+/=", SharedBoost::linkPrefix.size()), std::string::npos);
    EXPECT_EQ(SharedBoost::fromLink(*link), s);
    auto install = s.installURL();
    ASSERT_TRUE(install);
    EXPECT_EQ(SharedBoost::fromLink(*install), s);
    // Drops the 10 characters of "qor-boost:" to leave the bare payload.
    const std::string payload = install->substr(10);
    // The scheme matches in any case, and slashes after the colon are skipped.
    for (std::string form : {"QOR-Boost:///" + payload, "qor-boost:" + payload}) EXPECT_EQ(SharedBoost::fromLink(form), s) << form;

    // Python's zlib reads the payload, with sorted keys and "/" left as is.
    const std::string script = R"(
import sys, zlib, base64, json
t = open(sys.argv[1]).read().split("#", 1)[1]
raw = zlib.decompress(base64.urlsafe_b64decode(t + "=" * (-len(t) % 4)), -15).decode()
keys = list(json.loads(raw).keys())
print(keys == sorted(keys), '"Softer / calmer' in raw, json.loads(raw)["v"])
)";
    // The -15 in the script tells zlib to expect raw deflate with no header or checksum. The
    // script also puts back the "=" padding that the link leaves off. The final 1 is the format
    // number.
    EXPECT_EQ(PythonPeer::run(script, *link), "True True 1\n");
}

TEST(SharedBoostLink, ReadingRefusesAnythingNotWhole) {
    // Unknown keys are ignored and null reads as absent, so neither stops a record from being
    // read. The host is brought to its plain form on the way in.
    const std::string json = R"({"v":1,"name":"N","host":"WWW.Ex.com","hue":0.5,"strength":0.5,"extra":[1],"about":null})";
    const std::string p = payloadOf(json);
    auto read = SharedBoost::fromLink(std::string(SharedBoost::linkPrefix) + p);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->host, "ex.com");
    EXPECT_FALSE(read->about);

    // Uses the standard alphabet with padding, where `payloadOf` uses the URL-safe one.
    std::string standard = Base64::encoded(*RawDeflate::deflate(json));  // "+", "/" and "=" still read
    EXPECT_TRUE(SharedBoost::fromLink("qor-boost:" + standard));

    const std::string prefix(SharedBoost::linkPrefix);
    // Covers a missing "#", a web prefix in capitals, stray characters within the payload, a
    // payload cut short, a missing host, values of the wrong type, JSON that isn't an object, and
    // a payload one character over the limit. Nothing is repaired or read in part: each gives no
    // record at all.
    for (const std::string& bad : std::vector<std::string>{
             "https://morvane.app/boost" + p,
             "HTTPS://MORVANE.APP/boost#" + p,
             prefix + p.substr(0, 5) + " " + p.substr(5),
             prefix + p.substr(0, 5) + "\n" + p.substr(5),
             prefix + p.substr(0, 5) + "%2B" + p.substr(5),
             prefix + p.substr(0, p.size() - 3),
             prefix + payloadOf(R"({"v":1,"name":"N"})"),
             prefix + payloadOf(R"({"v":1,"name":"N","host":"a.b","invert":"yes"})"),
             prefix + payloadOf(R"({"v":"1","name":"N","host":"a.b"})"),
             prefix + payloadOf("[1]"),
             prefix + std::string(SharedBoost::payloadLimit + 1, 'A'),
         })
        EXPECT_FALSE(SharedBoost::fromLink(bad)) << bad.substr(0, 80);

    // Another format still reads, and its problems say so.
    auto newer = SharedBoost::fromLink(prefix + payloadOf(R"({"v":2,"name":"N","host":"a.b","invert":true})"));
    // Stops here if nothing was read, since the next line looks inside the result.
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->problems().front(), "Made by a newer Qor (format 2).");
}

TEST(SharedBoostLink, AnOversizedRecordIsRefusedWhileInflating) {
    // Compresses to a few hundred bytes but unpacks past the cap.
    std::string big = R"({"v":1,"name":"N","host":"a.b","css":")" + std::string(SharedBoost::jsonLimit, ' ') + R"("})";
    std::string p = payloadOf(big);
    // The payload itself must be within its limit, or the refusal below would come from that check
    // and say nothing about the unpacked size.
    ASSERT_LE(p.size(), SharedBoost::payloadLimit);
    EXPECT_FALSE(SharedBoost::fromLink("qor-boost:" + p));
    // The JSON around the spaces takes 40 characters, so with 60 fewer spaces the whole text ends
    // 20 below the cap and is read.
    std::string fits = R"({"v":1,"name":"N","host":"a.b","css":")" + std::string(SharedBoost::jsonLimit - 60, ' ') + R"("})";
    EXPECT_TRUE(SharedBoost::fromLink("qor-boost:" + payloadOf(fits)));
}
