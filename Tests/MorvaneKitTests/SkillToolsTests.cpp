/*
 * Follows skills from files on disk to what the model reads and what the user can switch, import
 * and delete. Tests built on SkillData write skill files into a temporary folder first, then build
 * a SkillSetup or SkillLibrary over it; the skills a setup offers are what SkillTools::read
 * searches. The definition, validation, title and draft tests need no files and pass JSON straight
 * to static functions. Titles given to SkillTools::setTitles belong to no object, so they outlast
 * the test that set them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <stdlib.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Skills/BuiltinSkills.h"
#include "MorvaneKit/Skills/SkillLibrary.h"
#include "MorvaneKit/Skills/SkillSetup.h"
#include "MorvaneKit/Skills/SkillTools.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// The parse result is dereferenced unchecked, so the text must be well-formed JSON.
JSONValue input(std::string_view json) { return *JSONValue::parse(json); }
// Looks at the first content block only; a check through this says nothing about later blocks.
std::string textOf(const ToolOutput& out) { return *out.content.at(0)["text"].stringValue(); }

class SkillData : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place and returns the same buffer, so it needs a
        // writable string that lives until dir has copied the path.
        std::string pattern = (fs::temp_directory_path() / "skill-data-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir); }
    // The header text is pasted straight before the closing ---, so each line in it must end with
    // its own line break. A failed ASSERT in here ends this helper only, not the test that called
    // it.
    void skill(const std::string& name, const std::string& header = "", const std::string& body = "Do it.") {
        ASSERT_TRUE(writeFileAtomically(dir / "skills" / name / "SKILL.md",
                                        "---\nname: " + name + "\ndescription: About " + name + ".\n" + header + "---\n" + body + "\n"));
    }
    void file(const fs::path& path, const std::string& bytes) { ASSERT_TRUE(writeFileAtomically(dir / path, bytes)); }
    // The default tools include read_skill because without it no skill is offered at all.
    SkillSetup setup(const SkillSwitches& switches = {}, SkillToolNames tools = {"read_skill", "snapshot"}) const {
        return SkillSetup(dir, SkillPlatform::mac, tools, switches, {});
    }
    // Keeps the order of the items, so comparing the result checks the order of the skills as
    // well.
    static std::vector<std::string> names(const std::vector<SkillItem>& items) {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(i.name());
        return out;
    }
    // Root handed to SkillSetup and SkillLibrary; each skill lives in skills/<name>/ below it.
    fs::path dir;
};

TEST(SkillToolsDefinitions, AreWrittenAsTheModelReadsThemAndJoinTheToolList) {
    // The whole compact text is compared, keys in alphabetical order, so any change of wording in
    // the definition has to be repeated here.
    EXPECT_EQ(SkillTools::readDefinition().compactText(),
              R"({"description":"Read a skill: a guide for a site or a kind of file, listed in the system prompt under Skills. Read the one that covers the task before starting it, and follow it. Pass file to read another file the skill names. A skill already given in this chat (in a <skill> block) needs no read.","eager_input_streaming":true,"input_schema":{"additionalProperties":false,"properties":{"file":{"description":"Another file in the skill, as the skill names it (\"reference.md\"). Leave out for the skill itself.","type":"string"},"name":{"description":"The skill's name, as listed (\"gmail\").","type":"string"}},"required":["name"],"type":"object"},"name":"read_skill"})");
    const JSONValue& write = SkillTools::writeDefinition();
    EXPECT_EQ(*write["input_schema"]["required"], JSONValue::array({"name", "description", "body"}));
    EXPECT_EQ(write["input_schema"]["properties"]["keywords"]->compactText(),
              R"({"description":"Words in a message that bring the skill in on their own.","items":{"type":"string"},"type":"array"})");
    // Both names must also be known to the shared tool list, which gives one definition for each.
    EXPECT_EQ(BrowserTools::macDefinitions({"read_skill", "write_skill"}).size(), 2u);
}

TEST(SkillToolsValidate, NamesTheFirstMissingArgument) {
    struct Case { std::string tool, json; std::optional<std::string> error; };
    // Arguments are looked at in the order name, description, body, and the first one missing
    // decides the message: {} for write_skill complains of name although all three are absent.
    // White space alone, or a value that is not a string such as body 3, counts as missing.
    for (const auto& c : std::vector<Case>{
             {"read_skill", R"({"name":" gmail "})", std::nullopt},
             {"read_skill", R"({"name":"  "})", "read_skill requires name."},
             {"read_skill", R"({"file":"a.md"})", "read_skill requires name."},
             {"read_skill", R"({})", "read_skill requires name."},
             {"write_skill", R"({"name":"a","description":"d","body":"b"})", std::nullopt},
             {"write_skill", R"({})", "write_skill requires name."},
             {"write_skill", R"({"name":"a","description":" \n ","body":"b"})", "write_skill requires description."},
             {"write_skill", R"({"name":"a","description":"d","body":3})", "write_skill requires body."},
         }) {
        EXPECT_EQ(BrowserTools::validate(c.tool, input(c.json)), c.error) << c.tool << " " << c.json;
    }
}

TEST(SkillToolsStepTitles, UseTheKnownTitlesAndTheDraftsLabel) {
    SkillItem item;
    // The title differs from the name by more than its capitals, so the expectations can tell
    // which of the two was used.
    item.folder.skill.name = "mail";
    item.folder.skill.title = "Mail Helper";
    SkillTools::setTitles({item});
    using P = StepTitle::Phase;
    EXPECT_EQ(SkillTools::stepTitle("read_skill", input(R"({"name":"mail"})"), P::running), (StepTitle{"Using mail helper skill", "book.pages"}));
    EXPECT_EQ(SkillTools::stepTitle("read_skill", input(R"({"name":"mail"})"), P::done), (StepTitle{"Used mail helper skill", "book.pages"}));
    // A name without a known title is used itself, lower-cased like a title.
    EXPECT_EQ(SkillTools::stepTitle("read_skill", input(R"({"name":"Odd-One"})"), P::failed),
              (StepTitle{"Couldn't use odd-one skill", "book.pages"}));
    EXPECT_EQ(SkillTools::stepTitle("write_skill", input(R"({"name":"n","title":""})"), P::running),
              (StepTitle{"Drafting the  skill", "wand.and.stars"}));
    EXPECT_EQ(SkillTools::stepTitle("write_skill", input(R"({})"), P::done), (StepTitle{"Drafted the a skill skill", "wand.and.stars"}));
    // The failed wording is fixed and leaves out the draft's name.
    EXPECT_EQ(SkillTools::stepTitle("write_skill", input(R"({"name":"n"})"), P::failed), (StepTitle{"Skill draft not saved", "wand.and.stars"}));
    // Passes a null name lookup: a skill's title is found without it.
    EXPECT_EQ(BrowserTools::stepTitle("read_skill", input(R"({"name":"mail"})"), P::running, nullptr).text, "Using mail helper skill");
}

TEST_F(SkillData, ReadSkillGivesTheBlockOrAFileAndListsWhatExists) {
    skill("mail", "", "Open the inbox.");
    file("skills/mail/reference.md", "The reference.");
    skill("plain");
    // Taken after both skills and the extra file are written, so that the setup sees them.
    const auto offered = setup().offered;
    // The name is trimmed and matched without regard to case. The closing note lists the skill's
    // other files and leaves out SKILL.md, whose body is already in the block.
    EXPECT_EQ(textOf(SkillTools::read(input(R"({"name":"  MAIL "})"), offered)),
              "<skill name=\"mail\">\nOpen the inbox.\n\n(Other files in this skill, read with read_skill and file: reference.md.)\n</skill>");
    // Asking for SKILL.md by name must give the same block as leaving file out.
    EXPECT_EQ(SkillTools::read(input(R"({"name":"mail","file":"SKILL.md"})"), offered), SkillTools::read(input(R"({"name":"mail"})"), offered));
    // The file is found despite its spaces and capitals, but the block repeats the caller's
    // trimmed spelling, Reference.MD, not the name on disk.
    EXPECT_EQ(textOf(SkillTools::read(input(R"({"name":"mail","file":" Reference.MD "})"), offered)),
              "<skill name=\"mail\" file=\"Reference.MD\">\nThe reference.\n</skill>");
    const ToolOutput missing = SkillTools::read(input(R"({"name":"mail","file":"gone.md"})"), offered);
    EXPECT_TRUE(missing.isError);
    EXPECT_EQ(textOf(missing), "The mail skill has no file gone.md. Its files: reference.md.");
    // With no other files in the skill, the sentence that lists them is dropped.
    EXPECT_EQ(textOf(SkillTools::read(input(R"({"name":"plain","file":"gone.md"})"), offered)), "The plain skill has no file gone.md.");
    EXPECT_EQ(textOf(SkillTools::read(input(R"({"name":"nope"})"), offered)), "There's no skill nope. Skills: mail, plain.");
    // An empty list of skills gets its own wording in place of an empty "Skills:" list.
    EXPECT_EQ(textOf(SkillTools::read(input(R"({"name":"nope"})"), {})), "There's no skill nope; no skills are on.");
}

TEST(SkillToolsDraft, ReadsTheArgumentsAndWordsTheAnswers) {
    // The name is turned into weekly-report. Unusable optional values do not fail the draft: the 3
    // is dropped from keywords, and sites given as a string leaves no address patterns.
    auto draft = SkillTools::draft(input(R"({"name":"Weekly Report","description":"Sums up.","body":"Steps","keywords":["week",3],"sites":"x"})"));
    ASSERT_TRUE(draft) << draft.error().message();
    EXPECT_EQ(draft->name, "weekly-report");
    EXPECT_EQ(draft->keywords, std::vector<std::string>{"week"});
    EXPECT_TRUE(draft->urlGlobs.empty());
    auto bad = SkillTools::draft(input(R"({"name":"x","body":"b"})"));
    ASSERT_FALSE(bad);
    // The parser's message is wrapped with an instruction to call again, so the model can mend the
    // draft itself.
    EXPECT_EQ(textOf(SkillTools::invalid(bad.error())),
              "That draft isn't a valid skill: The skill has no description: say what it does and when to use it. Fix it and call "
              "write_skill again.");
    SkillFile saved = *draft;
    // The answer shows the title in quotes and the name in brackets, so the two are made to differ
    // here.
    saved.title = "Weekly report";
    EXPECT_EQ(SkillTools::result(SkillTools::DraftAnswer::saved(saved)),
              ToolOutput::text("The user saved the skill \"Weekly report\" (weekly-report). It is in Settings \u203A Skills under Yours and is on."));
    // Failed and discarded answers carry true as the second argument and a saved one does not; the
    // comparison covers that flag as well as the words.
    EXPECT_EQ(SkillTools::result(SkillTools::DraftAnswer::failed("Disk full.")),
              ToolOutput::text("The skill couldn't be saved: Disk full. Tell the user.", true));
    EXPECT_EQ(SkillTools::result(SkillTools::DraftAnswer::discarded()),
              ToolOutput::text("The user discarded the draft. Nothing was saved. Ask what to change if they want another try.", true));
}

TEST_F(SkillData, TheSetUpOffersSwitchedOnUsableSkillsAndGivesEachOnce) {
    // Each skill tests one gate: alpha comes in by keyword, beta is off by default, gamma needs a
    // tool that setup() does not name, and delta comes in by page address and asks for the page's
    // world.
    skill("alpha", "autoInject:\n  keywords: [report]\n");
    skill("beta", "default: off\n");
    skill("gamma", "requires: [camera]\n");
    skill("delta", "pageWorld: true\nautoInject:\n  url: [shop.example.com]\n");
    EXPECT_EQ(names(setup().offered), (std::vector<std::string>{"alpha", "delta"}));
    // A stored switch overrides the file's default both ways: beta comes in and alpha drops out.
    // No switch was needed for delta.
    EXPECT_EQ(names(setup({{"beta", true}, {"alpha", false}}).offered), (std::vector<std::string>{"beta", "delta"}));
    // Without the read_skill tool nothing is offered, the prompt lines are empty, and even naming
    // $alpha outright adds nothing.
    EXPECT_TRUE(setup({}, {"snapshot"}).offered.empty());
    EXPECT_EQ(setup({}, {"snapshot"}).promptLines(), "");
    EXPECT_TRUE(setup({}, {"snapshot"}).turn("$alpha", std::nullopt, {}).added.empty());

    const SkillSetup s = setup();
    // Cuts off everything before the first line break, so the introduction's wording is not tested
    // here.
    EXPECT_EQ(s.promptLines().substr(s.promptLines().find('\n')), "\n- alpha: About alpha.\n- delta: About delta.");
    // The word "report" brings in alpha and the shop address brings in delta, while $beta has no
    // effect because beta is off. The page's match comes before the keyword's, although the
    // offered list has alpha first.
    auto turn = s.turn("the report, and $beta", "https://shop.example.com/cart", {});
    EXPECT_EQ(turn.added, (std::vector<std::string>{"delta", "alpha"}));
    EXPECT_EQ(turn.block, "<skill name=\"delta\">\nDo it.\n</skill>\n\n<skill name=\"alpha\">\nDo it.\n</skill>");
    // The last argument names the skills already given in this chat. Alpha is among them and no
    // page is open, so there is no block at all.
    EXPECT_FALSE(s.turn("the report", std::nullopt, {"alpha"}).block);

    // Having been given a skill is not enough: delta's file asks for the page's world and alpha's
    // does not.
    EXPECT_TRUE(s.pageWorldAllowed({"delta"}));
    EXPECT_FALSE(s.pageWorldAllowed({"alpha"}));
    // Switched off since: no longer counts.
    EXPECT_FALSE(setup({{"delta", false}}).pageWorldAllowed({"delta"}));
}

TEST_F(SkillData, TheLibrarySwitchesImportsAndDeletes) {
    // Plays the part of the saved settings. The library's callbacks hold it by reference, so it
    // has to be declared before the library and outlive it.
    SkillSwitches stored;
    int writes = 0;
    skill("mine", "default: off\n");
    file("skills/broken/SKILL.md", "no header");
    SkillLibrary library(dir, SkillPlatform::mac, {"read_skill"}, {}, [&] { return stored; },
                         [&](SkillSwitches s) { stored = std::move(s), ++writes; });
    EXPECT_EQ(names(library.yoursListed()), std::vector<std::string>{"mine"});
    // A skill whose file can't be read is reported here with its reason and kept out of the listed
    // ones.
    ASSERT_EQ(library.broken.peek().size(), 1u);
    EXPECT_EQ(library.broken.peek()[0].error.message(), "SKILL.md must start with a --- line, then the skill's name and description.");
    // No switch is stored yet, so the file's default: off decides. A name that belongs to no skill
    // counts as on.
    EXPECT_FALSE(library.isOn("mine"));
    EXPECT_TRUE(library.isOn("nobody"));
    library.set("mine", true);
    // Only a departure from the default is stored: switching on a skill that is off by default
    // adds an entry, and switching it off again removes it, leaving the map empty.
    EXPECT_EQ(stored, (SkillSwitches{{"mine", true}}));
    library.set("mine", false);
    EXPECT_EQ(stored, SkillSwitches{});
    // Each of the two set calls raised the revision by one.
    EXPECT_EQ(library.revision.peek(), 2);

    // An imported skill that asks to run scripts in the page's world gets it only when granted,
    // and is on after installing even when its file says it is off by default.
    file("pick/SKILL.md", "---\nname: mine\ndescription: New.\npageWorld: true\ndefault: off\n---\nNew body.\n");
    auto check = library.check(dir / "pick");
    ASSERT_TRUE(check) << check.error().message();
    // The plan is to replace because a skill named mine is already there; the folder's own name,
    // pick, plays no part.
    EXPECT_EQ(check->plan, (SkillImport::Plan{SkillImport::Plan::Kind::replace, "mine"}));
    EXPECT_EQ(SkillImport::rights(check->candidate.skill).size(), 1u);
    auto installed = library.install(check->candidate, false);
    // Both layers are checked before use: the outer result may hold an error, and the inner value
    // may be empty.
    ASSERT_TRUE(installed && *installed);
    EXPECT_FALSE((*installed)->skill().pageWorld);
    EXPECT_TRUE(library.isOn("mine"));
    EXPECT_EQ((*installed)->skill().body, "New body.");
    // The same candidate is installed again, this time with the right granted. The earlier refusal
    // must not have altered the candidate.
    installed = library.install(check->candidate, true);
    EXPECT_TRUE((*installed)->skill().pageWorld);

    EXPECT_TRUE(library.delete_("mine"));
    EXPECT_FALSE(fs::exists(dir / "skills/mine"));
    // The switch goes with the skill, so a later skill of the same name starts from its own
    // default.
    EXPECT_FALSE(stored.contains("mine"));
    EXPECT_TRUE(library.yoursListed().empty());
}

TEST(BuiltinSkillsResource, ShipsTheSkillWritingGuide) {
    const auto& all = BuiltinSkills::all();
    auto it = std::find_if(all.begin(), all.end(), [](const SkillFolder& f) { return f.skill.name == "skill-creator"; });
    // Stops here if the guide is missing, since the next line dereferences the iterator.
    ASSERT_NE(it, all.end());
    EXPECT_EQ(it->skill.title, "Skill Creator");
    // Every built-in skill has to load, not just the one looked up above.
    EXPECT_TRUE(BuiltinSkills::loadAll().failures.empty());
    // Has to hold even when an earlier test has set a list of titles without this skill.
    EXPECT_EQ(SkillTools::title("skill-creator"), "Skill Creator");
}

}  // namespace
}  // namespace morvane
