/*
 * Checks how skills are chosen for a message and a page address, and how the chosen ones are
 * worded for the prompt and the settings. An address is first cut down to host and path, then
 * globs, keywords and `$` mentions compete for a few places, and the winners become text blocks.
 * The registry tests cover the step before that: which skills are listed, hidden, unavailable or
 * switched off. Skills are built in memory, so nothing here touches the disk, and the tests share
 * no state.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Skills/SkillMatch.h"
#include "MorvaneCore/Skills/SkillMention.h"
#include "MorvaneCore/Skills/SkillWords.h"

namespace morvane {
namespace {

// Title, description and body all derive from the name, so later expectations such as "About a."
// and "Use a." follow from item("a").
SkillItem item(const std::string& name, std::vector<std::string> globs = {}, std::vector<std::string> words = {},
               SkillOrigin origin = SkillOrigin::yours) {
    SkillItem out;
    out.folder.skill.name = name;
    out.folder.skill.title = name;
    out.folder.skill.description = "About " + name + ".";
    out.folder.skill.body = "Use " + name + ".";
    out.folder.skill.urlGlobs = std::move(globs);
    out.folder.skill.keywords = std::move(words);
    out.origin = origin;
    return out;
}

TEST(SkillMatchGlob, MatchesHostsPathsAndStarsAsWritten) {
    struct Case { std::string glob, url; bool matches; };
    for (const auto& c : std::vector<Case>{
             {"example.com", "https://example.com/a/b", true},
             {"example.com", "https://www.example.com/", true},
             {"example.com", "https://sub.example.com/", false},
             {"example.com", "https://example.org/", false},
             {"*.example.com", "https://a.b.example.com/x", true},
             {"*.example.com", "https://example.com/", false},
             {"*.example.com", "https://www.example.com/", false},
             {"HTTPS://WWW.Example.com/Docs/**", "https://example.com/docs/x", true},
             {"example.com/docs/**", "https://example.com/docs", true},
             {"example.com/docs/**", "https://example.com/docs/", true},
             {"example.com/docs/**", "https://example.com/docs/a/b", true},
             {"example.com/docs/**", "https://example.com/docsearch", false},
             {"example.com/docs/*", "https://example.com/docs/", true},
             {"example.com/docs/*", "https://example.com/docs/a", true},
             {"example.com/docs/*", "https://example.com/docs/a/b", false},
             {"example.com/", "https://example.com", true},
             {"example.com/", "https://example.com/a", false},
             {"example.com:8080", "https://example.com:8080/", false},
             {"example.com/a/**/b", "https://example.com/a/b", true},
             {"example.com/a/**/b", "https://example.com/a/x/y/b", true},
             {"example.com/a/**/b", "https://example.com/a/xb", false},
             {"", "https://example.com/", false},
             {"example.com/caf%C3%A9", "https://example.com/caf%C3%A9", true},
         }) {
        // The port is gone from the target by now, which is why the glob "example.com:8080" fails
        // even against an address with that port.
        auto target = SkillMatch::hostAndPath(c.url);
        ASSERT_TRUE(target) << c.url;
        EXPECT_EQ(SkillMatch::globMatches(c.glob, *target), c.matches) << c.glob << " vs " << c.url;
    }
    EXPECT_EQ(SkillMatch::hostAndPath(" https://WWW.Example.com:99/a?q#f "), "example.com/a");
    // An address without a host gives no target at all, rather than an empty one that a glob could
    // be tried on.
    EXPECT_EQ(SkillMatch::hostAndPath("about:blank"), std::nullopt);
    EXPECT_EQ(SkillMatch::hostAndPath("not a url"), std::nullopt);
}

TEST(SkillMatchGlob, ManyStarsStayQuadratic) {
    // Exponential backtracking would not finish; the memoised matcher answers at once.
    const std::string glob = "example.com/" + std::string(60, '*') + "x";
    // The final "x" never occurs in the text, so every way of sharing the letters among the stars
    // has to be ruled out. With memory of failed pairs that is about 60 times 3000, or 180,000
    // steps.
    EXPECT_FALSE(SkillMatch::globMatches(glob, "example.com/" + std::string(3000, 'a')));
    EXPECT_TRUE(SkillMatch::globMatches("example.com/**/**/**/**/**/z", "example.com/" + std::string(2000, 'a') + "/z"));
}

TEST(SkillMatchWords, FindWholeWordsIgnoringCaseAndAccents) {
    struct Case { std::string word, text; bool found; };
    for (const auto& c : std::vector<Case>{
             {"invoice", "Check the INVOICE now", true},
             {"invoice", "invoice-2024", true},
             {"invoice", "invoices", false},
             {"invoice", "my_invoice", false},
             {"cafe", "Caf\xC3\xA9 tonight", true},
             {"caf\xC3\xA9", "the cafe", true},
             {" tax ", "tax.", true},
             {"   ", "anything", false},
             {"pay", "prepay or pay", true},
             {"re", "\xC3\xA9re", false},
         }) {
        EXPECT_EQ(SkillMatch::containsWord(c.word, c.text), c.found) << c.word << " in " << c.text;
    }
}

TEST(SkillMentionsSent, ReportKnownNamesOnceInOrder) {
    const std::set<std::string> known{"a", "b-c", "d"};
    // Order follows the text, not the set. The hyphen ending "$b-c-" is not part of the name, the
    // second "$d" is not repeated, and the tail from "x$a" on adds nothing.
    EXPECT_EQ(SkillMention::mentions("$d then $b-c- and $a, $d again x$a $A $ a", known), (std::vector<std::string>{"d", "b-c", "a"}));
    EXPECT_EQ(SkillMention::mentions("$zz", known), std::vector<std::string>{});
}

TEST(SkillMatchInject, MentionsThenAddressesThenKeywordsUpToThreeAndNeverTwice) {
    // "any" comes before "zeta" both here and by name, yet the last keyword case expects "zeta"
    // first: its "weekly report" is longer than "report".
    const std::vector<SkillItem> offered{item("mail", {"mail.example.com"}, {"inbox"}), item("docs", {"example.com/docs/**"}),
                                         item("any", {"*.example.com"}, {"report"}), item("zeta", {}, {"weekly report"}),
                                         item("five")};
    using K = SkillMatch::Reason::Kind;
    // Each hit becomes "name:kind:text", where kind is the enum's number: 0 for an address, 1 for
    // a keyword, 2 for a mention. Reordering that enum would change every expected string below.
    auto names = [](const std::vector<SkillMatch::Hit>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.item.name() + ":" + std::to_string(int(h.reason.kind)) + ":" + h.reason.text);
        return out;
    };
    // Four mentions meet three places, so "docs" falls out. "any" matches the address but finds no
    // place left, since mentions are served first.
    EXPECT_EQ(names(SkillMatch::inject("$five $zeta $mail $docs", "https://mail.example.com/", offered, {})),
              (std::vector<std::string>{"five:2:", "zeta:2:", "mail:2:"}));
    // A mention also matching the address comes once, as a mention; a loaded skill takes no place.
    EXPECT_EQ(names(SkillMatch::inject("$mail weekly report", "https://mail.example.com/x", offered, {"any"})),
              (std::vector<std::string>{"mail:2:", "zeta:1:weekly report"}));
    // Longer globs first, then smaller names.
    EXPECT_EQ(names(SkillMatch::inject("hello", "https://mail.example.com/", offered, {})),
              (std::vector<std::string>{"mail:0:mail.example.com", "any:0:*.example.com"}));
    // No address: mentions and keywords still apply.
    EXPECT_EQ(names(SkillMatch::inject("the weekly report", std::nullopt, offered, {})),
              (std::vector<std::string>{"zeta:1:weekly report", "any:1:report"}));
    // An unknown mention and an address without a host are ignored, not reported as errors.
    EXPECT_TRUE(SkillMatch::inject("$missing", "about:blank", offered, {}).empty());
    (void)K::url;
}

TEST(SkillPromptTexts, WriteTheSectionAndTheBlocks) {
    // With no skills the heading is left out too, so the prompt gains no empty section.
    EXPECT_EQ(SkillPrompt::lines({}), "");
    EXPECT_EQ(SkillPrompt::lines({item("a"), item("b")}),
              "Skills: guides for particular sites and files. Before working on a task a skill covers, call read_skill with its "
              "name and follow it. A skill already given in this chat needs no read_skill.\n- a: About a.\n- b: About b.");
    SkillItem withFiles = item("f");
    // Extra files add one line inside the block, before the closing tag, so the model learns which
    // names it may ask read_skill for.
    withFiles.folder.files = {"a.md", "b.md"};
    EXPECT_EQ(SkillPrompt::injected(item("a")), "<skill name=\"a\">\nUse a.\n</skill>");
    EXPECT_EQ(SkillPrompt::injected(withFiles),
              "<skill name=\"f\">\nUse f.\n\n(Other files in this skill, read with read_skill and file: a.md, b.md.)\n</skill>");
    // The vector type is spelled out because bare braces could equally mean a single item. No hits
    // give no value, not an empty string.
    EXPECT_EQ(SkillPrompt::injected(std::vector<SkillMatch::Hit>{}), std::nullopt);
    EXPECT_EQ(SkillPrompt::injected(std::vector<SkillMatch::Hit>{{item("a"), {}}, {item("b"), {}}}),
              "<skill name=\"a\">\nUse a.\n</skill>\n\n<skill name=\"b\">\nUse b.\n</skill>");
    EXPECT_EQ(SkillPrompt::stepTitle("Gmail", false), "Using Gmail skill");
    EXPECT_EQ(SkillPrompt::stepTitle("Gmail", true), "Used Gmail skill");
}

TEST(SkillRegistryList, PutsBuiltinsFirstHidesTakenNamesAndSaysWhyNot) {
    auto folder = [](const std::string& name, const std::string& title) {
        SkillItem i = item(name);
        i.folder.skill.title = title;
        return i.folder;
    };
    // The first list holds the built-in skills, the second the user's. Each group is sorted by
    // title, so "Alpha" precedes "beta", and equal titles keep their given order: "z" stays before
    // "y".
    const SkillRegistry registry({folder("b", "beta"), folder("a", "Alpha")},
                                 {folder("aa", "aardvark"), folder("b", "copy"), folder("z", "same"), folder("y", "same"),
                                  folder("z", "later")});
    std::vector<std::string> listed;
    for (const auto& i : registry.items) listed.push_back(i.name());
    EXPECT_EQ(listed, (std::vector<std::string>{"a", "b", "aa", "z", "y"}));
    // The two hidden ones are the user's "b", whose name a built-in skill holds, and the second
    // "z", because the first with a name wins.
    ASSERT_EQ(registry.hidden.size(), 2u);
    EXPECT_EQ(registry.item("z")->skill().title, "same");
    EXPECT_EQ(registry.item("b")->origin, SkillOrigin::builtin);

    // Only a choice that differs from the default is stored. Turning "x" back on, its default,
    // removes the entry instead of writing true.
    EXPECT_EQ(SkillRegistry::setting("x", true, true, {{"x", false}}), SkillSwitches{});
    EXPECT_EQ(SkillRegistry::setting("x", false, true, {}), (SkillSwitches{{"x", false}}));

    SkillFile skill = item("s").skill();
    skill.platforms = {SkillPlatform::ipad};
    skill.requires_ = {"camera", "snapshot", "mic"};
    const SkillToolNames tools{"snapshot"};
    // The platform is tested first: camera and mic are missing too, but this message names the
    // platform alone.
    EXPECT_EQ(SkillRegistry::unavailable(skill, SkillPlatform::mac, tools), "Only on the iPad.");
    skill.platforms = allSkillPlatforms();
    // Tools that are present are left out of the sentence, so "snapshot" is not mentioned.
    EXPECT_EQ(SkillRegistry::unavailable(skill, SkillPlatform::mac, tools), "Needs camera, mic, which Morvane doesn't have here yet.");
    skill.requires_ = {"snapshot"};
    EXPECT_EQ(SkillRegistry::unavailable(skill, SkillPlatform::mac, tools), std::nullopt);

    SkillFolder off = folder("off", "Off");
    off.skill.defaultOn = false;
    const SkillRegistry two({}, {off, folder("on", "On")});
    // A switch overrides the skill's own default in both directions; without one, defaultOn
    // decides.
    auto offered = [&](const SkillSwitches& s) {
        std::vector<std::string> out;
        for (const auto& i : two.offered(SkillPlatform::mac, tools, s)) out.push_back(i.name());
        return out;
    };
    EXPECT_EQ(offered({}), std::vector<std::string>{"on"});
    EXPECT_EQ(offered({{"off", true}, {"on", false}}), std::vector<std::string>{"off"});
}

TEST(SkillWordsPhrases, SayWhenWhatAndWhere) {
    // The flag picks "or" or "and" for the last joint, and no comma stands before it.
    EXPECT_EQ(SkillWords::list({"a"}, true), "a");
    EXPECT_EQ(SkillWords::list({"a", "b"}, true), "a or b");
    EXPECT_EQ(SkillWords::list({"a", "b", "c"}, false), "a, b and c");
    for (const auto& [glob, shown] : std::vector<std::pair<std::string, std::string>>{
             {"shop.example/orders/**", "shop.example/orders"}, {"x.org/**", "x.org"}, {"x.org/a/*", "x.org/a"}, {"x.org//", "x.org"}})
        EXPECT_EQ(SkillWords::site(glob), shown);
    SkillFile skill = item("s").skill();
    EXPECT_EQ(SkillWords::triggers(skill), std::nullopt);
    // Six keywords are given and four are shown; the rest are dropped without a hint.
    skill.keywords = {"invoice", "receipt", "c", "d", "e", "f"};
    EXPECT_EQ(SkillWords::triggers(skill), "When a message says \u201Cinvoice\u201D, \u201Creceipt\u201D, \u201Cc\u201D or \u201Cd\u201D");
    skill.keywords = {"invoice"};
    skill.urlGlobs = {"a.com/**", "a.com/", "b.com/*", "c.com"};
    EXPECT_EQ(SkillWords::triggers(skill), "When a message says \u201Cinvoice\u201D, or a tab is on a.com or b.com");
    EXPECT_EQ(SkillWords::needs(skill), std::nullopt);
    skill.requires_ = {"snapshot", "act"};
    EXPECT_EQ(SkillWords::needs(skill), "Uses snapshot and act");
    skill.permissions = {"Calendars"};
    EXPECT_EQ(SkillWords::permissions(skill), "Needs Calendars in the system settings");
    EXPECT_EQ(SkillWords::permissionSteps(skill), "Turn on Calendars for Morvane in the system settings.");
    skill.permissions = {"Calendars", "Contacts"};
    EXPECT_EQ(SkillWords::permissionSteps(skill), "Turn on Calendars and Contacts for Morvane in the system settings.");
    // An empty set is a valid value with its own wording, distinct from the full set.
    for (const auto& [set, text] : std::vector<std::pair<std::set<SkillPlatform>, std::string>>{
             {allSkillPlatforms(), "Tablet and desktop"}, {{SkillPlatform::ipad}, "Tablet only"}, {{SkillPlatform::mac}, "Desktop only"}, {{}, "Neither app"}}) {
        skill.platforms = set;
        EXPECT_EQ(SkillWords::platforms(skill), text);
    }
}

}  // namespace
}  // namespace morvane
