/*
 * Checks the reading and writing of skill files, which are a header between dash lines followed by
 * a text body. SkillFile::split separates the two, SkillYAML::parse turns the header into ordered
 * pairs of key and value, and SkillFile::parse gives the known keys their meaning and keeps the
 * others in extra. Writing runs back through SkillYAML::quote and lines to SkillFile::rendered.
 * The rule that ties both directions together is that what is written must read back equal, so a
 * change to the reader usually needs a matching one in the writer.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Skills/SkillFile.h"
#include "MorvaneCore/Skills/SkillYAML.h"

namespace morvane {
namespace {

using V = SkillValue;

V text(std::string t) { return V::ofText(std::move(t)); }
V texts(std::vector<std::string> t) { return V::ofTexts(t); }

// A header that can't be read is reported as a failure but still gives an empty list, so the
// calling test goes on without touching a missing value.
SkillYAML::Pairs parsed(const std::string& header) {
    auto pairs = SkillYAML::parse(header);
    EXPECT_TRUE(pairs.has_value()) << header << ": " << (pairs ? "" : pairs.error().message());
    return pairs.value_or(SkillYAML::Pairs{});
}

TEST(SkillYAMLParse, ReadsTheSubsetsScalarsListsMapsAndBlocks) {
    // Scalars stay text, so "1" is not a number. A "#" starts a note only at the start of a line
    // or after a space. In single quotes a doubled quote stands for one; in double quotes a
    // backslash before a letter without a meaning is dropped, so "\x" gives "x".
    struct Case { std::string header; SkillYAML::Pairs expected; };
    // A flow list skips empty items, while a bare "-" in a block list gives an empty text. List
    // items may stand at the key's own indent. A "|" block keeps its line breaks and a ">" block
    // joins lines with a space, with a blank line becoming one break; both drop the final line end
    // and keep "#" lines as text. "|+" is not a block mark here and reads as plain text.
    for (const auto& c : std::vector<Case>{
             {"key: value # note", {{"key", text("value")}}},
             {"key: a#b", {{"key", text("a#b")}}},
             {"key: 'a # b'", {{"key", text("a # b")}}},
             {"# note\n   \nkey: v", {{"key", text("v")}}},
             {"key: 'it''s'", {{"key", text("it's")}}},
             {"key: \"a\\tb\\\"c\\xd\\n\"", {{"key", text("a\tb\"cxd\n")}}},
             {"key: [a, 'b, c', d]", {{"key", texts({"a", "b, c", "d"})}}},
             {"key: [a, , b]", {{"key", texts({"a", "b"})}}},
             {"key: []", {{"key", V::ofList({})}}},
             {"\tkey: v", {{"key", text("v")}}},
             {"key:\n- a\n- b", {{"key", texts({"a", "b"})}}},
             {"key:\n  - a\n  - b\nnext: x", {{"key", texts({"a", "b"})}, {"next", text("x")}}},
             {"key:\n- x: y\n-", {{"key", texts({"x: y", ""})}}},
             {"key:\n  a: 1\n  b: 2", {{"key", V::ofMap({{"a", text("1")}, {"b", text("2")}})}}},
             {"key:", {{"key", text("")}}},
             {"key:\nnext: x", {{"key", text("")}, {"next", text("x")}}},
             {"key: |\n  line one\n\n  line two\nnext: x", {{"key", text("line one\n\nline two")}, {"next", text("x")}}},
             {"key: >\n  line one\n\n  line two\n", {{"key", text("line one\nline two")}}},
             {"key: >-\n  a\n  b\n", {{"key", text("a b")}}},
             {"key: |\n  # heading\n  x", {{"key", text("# heading\nx")}}},
             {"key: |+", {{"key", text("|+")}}},
             {"\"a: b\": v", {{"a: b", text("v")}}},
             {"", {}},
         }) {
        EXPECT_EQ(parsed(c.header), c.expected) << c.header;
    }
    const auto pairs = parsed("key:\n  a: 1\n  b: 2");
    EXPECT_EQ(*pairs[0].second["b"], text("2"));
}

TEST(SkillYAMLParse, RefusesWhatFallsOutsideTheSubsetWithTheFilesLineNumber) {
    struct Case { std::string header; std::size_t line; std::string text; };
    for (const auto& c : std::vector<Case>{
             {"key: {a: b}", 2, "key: {a: b}"},
             {"key: 'open", 2, "key: 'open"},
             {"key: [a", 2, "key: [a"},
             {"key:value", 2, "key:value"},
             {"key: [it's]", 2, "key: [it's]"},
             {"a: 1\nb: 2\nbroken # gone", 4, "broken"},
             {"  key: v", 2, "key: v"},
             {"key: a\n  b", 3, "b"},
             {"key:\n- a\n  deeper: x", 4, "deeper: x"},
             {"- a", 2, "- a"},
         }) {
        auto pairs = SkillYAML::parse(c.header);
        // Stops the test here, since asking a successful result for its error below would not be
        // valid.
        ASSERT_FALSE(pairs.has_value()) << c.header;
        EXPECT_EQ(pairs.error(), SkillError::badLine(c.line, c.text)) << c.header;
    }
    EXPECT_EQ(SkillError::badLine(4, "x").message(), "Line 4 of the header can't be read: \u201Cx\u201D.");
}

TEST(SkillYAMLParse, AKeyGivenTwiceGivesTwoPairsAndTheFileTakesTheLastAtTheTop) {
    // The reader keeps every pair; a map's subscript takes the first of a repeated key.
    EXPECT_EQ(parsed("pageWorld: false\npageWorld: true"), (SkillYAML::Pairs{{"pageWorld", text("false")}, {"pageWorld", text("true")}}));
    // Three pairs stay in written order, so comparing maps sees the repeat even though the
    // subscript finds only the first.
    const auto nested = parsed("key:\n  a: 1\n  b: 2\n  a: 3");
    EXPECT_EQ(nested[0].second, V::ofMap({{"a", text("1")}, {"b", text("2")}, {"a", text("3")}}));
    EXPECT_EQ(*nested[0].second["a"], text("1"));

    // At the top of a skill's header the last occurrence counts; inside autoInject the first.
    auto skill = SkillFile::parse("---\nname: first\ndescription: d\npageWorld: true\n\"name\": second-one\npageWorld: false\n"
                                  "autoInject:\n  url: a.example/**\n  url: b.example/**\n---\nBody.",
                                  true, false);
    // The checks below reach into the skill, so a failed parse has to end the test here.
    ASSERT_TRUE(skill) << skill.error().message();
    // The quoted key "name" is the same key as the plain one, so it replaces the first value.
    EXPECT_EQ(skill->name, "second-one");
    EXPECT_FALSE(skill->pageWorld);
    EXPECT_EQ(skill->urlGlobs, std::vector<std::string>{"a.example/**"});
}

TEST(SkillYAMLWrite, QuotesOnlyWhatWouldNotReadBackPlain) {
    struct Case { std::string in, out; };
    // Quotes are needed where the reader would take the text for syntax: an opening "[", "#", "@"
    // or "- ", a ": " or " #" inside, a colon at the end, a leading space, a line break, or no
    // text at all. "a:b" stays plain because no space follows its colon. Once quoted, backslashes
    // and quotes inside are escaped.
    for (const auto& c : std::vector<Case>{
             {"Invoice check", "Invoice check"},
             {"", "\"\""},
             {" x", "\" x\""},
             {"a: b", "\"a: b\""},
             {"a #b", "\"a #b\""},
             {"x:", "\"x:\""},
             {"- x", "\"- x\""},
             {"[x", "\"[x\""},
             {"#x", "\"#x\""},
             {"@x", "\"@x\""},
             {"a\nb", "\"a\\nb\""},
             {"back\\slash \"q\" #", "\"back\\\\slash \\\"q\\\" #\""},
             {"a:b", "a:b"},
         }) {
        EXPECT_EQ(SkillYAML::quote(c.in), c.out) << c.in;
    }
    // Items of an inline list are quoted even when they would read back plain.
    EXPECT_EQ(SkillYAML::inlineList({"a", "b"}), "[\"a\", \"b\"]");
    EXPECT_EQ(SkillYAML::inlineList({}), "[]");
    // Entries of a map go on their own lines, two spaces deeper than the key.
    EXPECT_EQ(SkillYAML::lines("k", V::ofMap({{"a", text("1")}}), ""), (std::vector<std::string>{"k:", "  a: 1"}));
    EXPECT_EQ(SkillYAML::lines("k", V::ofList({V::ofList({})}), ""), (std::vector<std::string>{"k: []"}));
}

TEST(SkillYAMLWrite, WhatTheWriterWritesReadsBackEqual) {
    // Each awkward sample looks like a piece of the syntax or has white space that a careless
    // reader would trim, including a leading non-breaking space.
    const std::vector<std::string> samples{"plain", "a: b", " lead", "trail ", "x:", "#hash", "it's", "\"quoted\"", "multi\nline\n",
                                           "back\\slash", "tab\there", "ünïcödé", "[not a list]", "{not a map}", "|", ">-", "- dash",
                                           "a # b", "\u00A0nbsp"};
    for (const auto& s : samples) {
        // Puts the sample in three places, as a map value, a list item and a value one map deeper,
        // since each is written and read by different rules.
        const V value = V::ofMap({{"t", text(s)}, {"l", texts({s, "x"})}, {"m", V::ofMap({{"inner", text(s)}})}});
        std::string header;
        // The writer returns lines without their ends, so they are added here.
        for (const auto& line : SkillYAML::lines("k", value, "")) header += line + "\n";
        EXPECT_EQ(parsed(header), (SkillYAML::Pairs{{"k", value}})) << header;
    }
}

// Defaults to the strict icon check and to names taken as written. On failure it reports the
// message and returns an empty skill, so the caller's comparisons fail without a crash.
SkillFile parseOK(const std::string& text, bool strictIcon = true, bool normalizeName = false) {
    auto skill = SkillFile::parse(text, strictIcon, normalizeName);
    EXPECT_TRUE(skill.has_value()) << text << ": " << (skill ? "" : skill.error().message());
    return skill.value_or(SkillFile{});
}

// Line breaks go only between the lines, so manyLines(401) is exactly 401 lines with no empty one
// at the end.
std::string manyLines(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "\n" : "") + std::string("l");
    return out;
}

// Adds the required name and description. The given header must end in a line break or be empty,
// or the closing dashes would join its last line.
std::string file(const std::string& header, const std::string& body = "Do it.") {
    return "---\nname: x\ndescription: d\n" + header + "---\n" + body;
}

TEST(SkillFileSplit, FindsTheHeaderBetweenDashLinesWhateverTheLineEnds) {
    // A byte order mark is skipped and CRLF becomes a plain line break. Blank lines around the
    // body go, including one made of spaces, while the one inside stays.
    EXPECT_EQ(SkillFile::split("\xEF\xBB\xBF---\r\na: b\r\n---\r\n\r\n\r\nbody\r\n\r\nmore\r\n  \r\n"),
              (std::pair<std::string, std::string>{"a: b", "body\n\nmore"}));
    EXPECT_EQ(SkillFile::split("  ---\t\na: b\n--- \nx"), (std::pair<std::string, std::string>{"a: b", "x"}));
    struct Case { std::string text; SkillError::Kind error; };
    // The opening dashes must stand on the very first line, with nothing but spaces or tabs beside
    // them. A lone carriage return doesn't end a line, so that file has no dash line at all. Once
    // the header is open, only a line of exactly three dashes closes it.
    for (const auto& c : std::vector<Case>{
             {"\n---\na: b\n---\n", SkillError::Kind::noFrontmatter},
             {"---\ra: b\r---\r", SkillError::Kind::noFrontmatter},
             {"----\na\n---", SkillError::Kind::noFrontmatter},
             {"--- x\na\n---", SkillError::Kind::noFrontmatter},
             {"---", SkillError::Kind::unclosedFrontmatter},
             {"---\na: b\n----\n", SkillError::Kind::unclosedFrontmatter},
         }) {
        auto parts = SkillFile::split(c.text);
        ASSERT_FALSE(parts.has_value()) << c.text;
        EXPECT_EQ(parts.error().kind, c.error) << c.text;
    }
    // An empty header is split without complaint; the parse fails later, at the name.
    EXPECT_EQ(SkillFile::parse("---\n---\n", true, false).error().kind, SkillError::Kind::missingName);
}

TEST(SkillFileParse, GivesTheHeaderKeysTheirMeaning) {
    // Mixes cases and shapes on purpose: "SITE:" and "Mac" match in any case, the host is lowered,
    // the title is trimmed, and a single text for url or permissions becomes a list of one.
    const SkillFile skill = parseOK(
        "---\nname: web-tool\ntitle:  Web tool \ndescription: |\n  Does web things.\n"
        "icon: SITE:Example.COM\nplatform: Mac\nautoInject:\n  keywords: [invoice, receipt]\n  url: shop.example/orders/**\n"
        "requires: [run_script]\npageWorld: Yes\ndefault: No\npermissions: Calendars\nversion: 2\n---\n\n\nStep one.\n\nStep two.\n\n");
    EXPECT_EQ(skill.name, "web-tool");
    EXPECT_EQ(skill.title, "Web tool");
    EXPECT_EQ(skill.description, "Does web things.");
    EXPECT_EQ(skill.icon, (SkillIcon{SkillIcon::Kind::site, "example.com"}));
    EXPECT_EQ(skill.platforms, std::set<SkillPlatform>{SkillPlatform::mac});
    EXPECT_EQ(skill.keywords, (std::vector<std::string>{"invoice", "receipt"}));
    EXPECT_EQ(skill.urlGlobs, (std::vector<std::string>{"shop.example/orders/**"}));
    EXPECT_EQ(skill.requires_, (std::vector<std::string>{"run_script"}));
    EXPECT_TRUE(skill.pageWorld);
    EXPECT_FALSE(skill.defaultOn);
    EXPECT_EQ(skill.permissions, (std::vector<std::string>{"Calendars"}));
    // A key without a meaning of its own is kept with its value, so that writing the file again
    // doesn't lose it.
    EXPECT_EQ(skill.extra, (std::map<std::string, SkillValue>{{"version", text("2")}}));
    EXPECT_EQ(skill.body, "Step one.\n\nStep two.");

    struct Case { std::string header; std::set<SkillPlatform> platforms; bool pageWorld, defaultOn; };
    const auto both = allSkillPlatforms();
    // Unknown platforms such as windows are passed over, which can leave an empty set. A missing
    // platform key, or a map in its place, means both. A switch that can't be read as yes or no
    // keeps its default: pageWorld off, default on.
    for (const auto& c : std::vector<Case>{
             {"platform: [ipad, windows]\n", {SkillPlatform::ipad}, false, true},
             {"platform: []\n", {}, false, true},
             {"platform: linux\n", {}, false, true},
             {"platform:\n  a: b\n", both, false, true},
             {"pageWorld: 1\ndefault: maybe\n", both, false, true},
             {"pageWorld: [true]\ndefault: [off]\n", both, false, true},
             {"pageWorld: ON\ndefault: off\n", both, true, false},
         }) {
        const SkillFile s = parseOK(file(c.header));
        EXPECT_EQ(s.platforms, c.platforms) << c.header;
        EXPECT_EQ(s.pageWorld, c.pageWorld) << c.header;
        EXPECT_EQ(s.defaultOn, c.defaultOn) << c.header;
    }
    EXPECT_TRUE(parseOK(file("autoInject: words\n")).keywords.empty());
    // An autoInject that isn't a map is dropped, since a known key is not put into extra.
    EXPECT_FALSE(parseOK(file("autoInject: words\n")).extra.contains("autoInject"));
    // The symbol name keeps its case, unlike the host of a site icon.
    EXPECT_EQ(parseOK(file("icon: symbol:Star.Fill\n")).icon, (SkillIcon{SkillIcon::Kind::symbol, "Star.Fill"}));
    // With the lenient icon check a bad icon doesn't fail the file. Its text moves to extra, and
    // from there it is written back unchanged.
    const SkillFile lenient = parseOK(file("icon: site:a/b\n"), false);
    EXPECT_FALSE(lenient.icon);
    EXPECT_EQ(lenient.extra.at("icon"), text("site:a/b"));
    EXPECT_NE(lenient.rendered().find("\nicon: site:a/b\n"), std::string::npos);
    EXPECT_FALSE(parseOK(file("icon: site:\n"), false).icon);
}

TEST(SkillFileParse, FailsWithTheFirstProblemInTheStatedOrder) {
    const std::string longName(70, 'a');
    struct Case { std::string text; bool normalize; std::string message; };
    // Where a file has two problems the order shows: a blank name is reported before the missing
    // description, and a bad icon before the bad platform. A list as name counts as no name.
    // Normalizing doesn't help "***", which has no letter or digit to keep, and the message quotes
    // the name as written.
    for (const auto& c : std::vector<Case>{
             {"---\nname: [a]\ndescription: d\n---\n", false, "The skill has no name."},
             {"---\nname: '  '\n---\n", false, "The skill has no name."},
             {"---\nname: x\ndescription: d\nicon: site:a/b\nplatform: android\n---\n", false,
              "\u201Csite:a/b\u201D isn't an icon: use site:<host> or symbol:<SF Symbol name>."},
             {"---\nname: x\ndescription: d\nplatform: [mac, Android ]\n---\n", false, "\u201CAndroid\u201D isn't a platform: use ipad or mac."},
             {"---\nname: My Skill\ndescription: d\n---\n", false,
              "\u201CMy Skill\u201D isn't a skill name: use lowercase letters, digits and hyphens, at most 64."},
             {"---\nname: '***'\ndescription: d\n---\n", true,
              "\u201C***\u201D isn't a skill name: use lowercase letters, digits and hyphens, at most 64."},
             {"---\nname: x\n---\n", false, "The skill has no description: say what it does and when to use it."},
             {"---\nname: x\ndescription: " + std::string(301, 'e') + "\n---\n", false, "The description is 301 characters; the most is 300."},
             {"---\nname: x\ndescription: d\n---\n" + manyLines(401), false,
              "The skill is 401 lines long; the most is 400. Move detail into other .md files next to SKILL.md."},
         }) {
        auto skill = SkillFile::parse(c.text, true, c.normalize);
        ASSERT_FALSE(skill.has_value()) << c.text;
        EXPECT_EQ(skill.error().message(), c.message) << c.text;
    }
    // Exactly at the limits passes; the description counts characters, not bytes.
    const std::string body = manyLines(400);
    // 300 characters and 400 lines are still allowed; the cases above fail with one more of each.
    EXPECT_EQ(parseOK("---\nname: x\ndescription: " + std::string(300, 'e') + "\n---\n" + body).body, body);
    std::string accents;
    // Each round adds an "e" and a combining accent: three bytes and two code points, but one
    // character to a reader. The 300 rounds make 900 bytes and still fit.
    for (int i = 0; i < 300; ++i) accents += "e\xCC\x81";
    EXPECT_EQ(parseOK("---\nname: x\ndescription: " + accents + "\n---\n").description, accents);

    // Normalizing turns the name into an id and, when the file has no title, keeps the original
    // spelling as the title.
    const SkillFile normal = parseOK("---\nname: My Skill\ndescription: d\n---\n", true, true);
    EXPECT_EQ(normal.name, "my-skill");
    EXPECT_EQ(normal.title, "My Skill");
    EXPECT_EQ(parseOK("---\nname: My Skill\ntitle: Mine\ndescription: d\n---\n", true, true).title, "Mine");
    // A name that is too long is cut to 64 characters when normalizing, where it would otherwise
    // be refused.
    EXPECT_EQ(parseOK("---\nname: " + longName + "\ndescription: d\n---\n", true, true).name, std::string(64, 'a'));
}

TEST(SkillFileNames, AcceptOnlyLowercaseDigitsAndSingleInnerHyphens) {
    for (const char* bad : {"", "a--b", "-a", "a-", "A", "a b", "a_b", "\xC3\xA9"}) EXPECT_FALSE(SkillFile::isValidName(bad)) << bad;
    for (const char* good : {"a", "2fa", "a-b-c"}) EXPECT_TRUE(SkillFile::isValidName(good)) << good;
    EXPECT_FALSE(SkillFile::isValidName(std::string(65, 'a')));
    EXPECT_EQ(SkillFile::idName("My Skill"), "my-skill");
    // Accents are taken off letters, each run of other characters becomes one hyphen, and none
    // stays at either end.
    EXPECT_EQ(SkillFile::idName("  Caf\xC3\xA9 -- Notes!"), "cafe-notes");
    EXPECT_EQ(SkillFile::idName("***"), std::nullopt);
    // The plain result would be 63 letters, a hyphen and "b", 65 in all. Cutting at 64 leaves the
    // hyphen last, and it is removed too.
    EXPECT_EQ(SkillFile::idName(std::string(63, 'a') + " b"), std::string(63, 'a'));
}

TEST(SkillFileRendered, WritesTheExampleAndReadsItBack) {
    SkillFile skill;
    skill.name = "invoice-check";
    skill.title = "Invoice check";
    skill.description = "Checks invoices: totals, dates and tax.";
    skill.platforms = {SkillPlatform::mac};
    skill.keywords = {"invoice"};
    skill.defaultOn = false;
    skill.extra = {{"version", text("2")}};
    skill.body = "Open the invoice.\nCheck the total.";
    // Values that equal their defaults are left out, here the icon and pageWorld. The description
    // is quoted because of its ": ", the title isn't, and the extra keys come after the known
    // ones.
    const std::string expected =
        "---\nname: invoice-check\ntitle: Invoice check\ndescription: \"Checks invoices: totals, dates and tax.\"\n"
        "platform: [mac]\nautoInject:\n  keywords: [\"invoice\"]\ndefault: off\nversion: 2\n---\n\nOpen the invoice.\nCheck the total.\n";
    EXPECT_EQ(skill.rendered(), expected);
    EXPECT_EQ(parseOK(expected), skill);

    SkillFile minimal;
    // A title equal to the name isn't written; reading fills it in from the name, so the round
    // trip still holds.
    minimal.name = minimal.title = "x";
    minimal.description = "y";
    // Three line breaks end the file: that of the closing dashes, the blank line after it, and
    // that of the empty body.
    EXPECT_EQ(minimal.rendered(), "---\nname: x\ndescription: y\n---\n\n\n");
    EXPECT_EQ(parseOK(minimal.rendered()), minimal);

    SkillFile full = skill;
    full.icon = SkillIcon{SkillIcon::Kind::symbol, "Star.Fill"};
    // An empty set must differ in the file from a missing key, which would read back as both
    // platforms.
    full.platforms = {};
    full.urlGlobs = {"*.example.com/a/**", "x\"y"};
    full.requires_ = {"run_script", "snapshot"};
    full.pageWorld = true;
    full.permissions = {"Calendars", "Contacts"};
    full.title = "Title: with # marks";
    // Extra values may be lists, maps or text with line breaks, and each has to survive the round
    // trip in its own shape.
    full.extra = {{"zeta", texts({"a", "b"})}, {"Alpha", V::ofMap({{"k", text("v")}})}, {"mid", text("line\nbreak")}};
    EXPECT_EQ(parseOK(full.rendered()), full) << full.rendered();
}

}  // namespace
}  // namespace morvane
