/*
 * Checks skills as files: loading a folder of them, saving, installing and deleting in a store,
 * and importing from a folder, a lone SKILL.md or a zip. An import first yields a candidate, a
 * parsed skill plus its files by relative path. The plan then compares its name with the registry,
 * and the store's install writes it out. Drafts made from separate fields are checked at the end.
 * Tests that need the disk share a fixture that gives each its own temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stdlib.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Office/ZipWriter.h"
#include "MorvaneCore/Skills/SkillImport.h"
#include "MorvaneCore/Skills/SkillStore.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Paths in the tests are relative to dir, which is made anew before each test and removed after
// it, so no test sees another's files.
class SkillDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string
        // that outlives the call.
        std::string pattern = (fs::temp_directory_path() / "skills-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir); }
    // The path must be relative: joining an absolute one would discard dir. A failed ASSERT leaves
    // just this helper, and the test goes on with the failure recorded.
    void write(const fs::path& path, const std::string& bytes) { ASSERT_TRUE(writeFileAtomically(dir / path, bytes)); }
    // The extra text lands inside the frontmatter, so it has to end with its own newline or it
    // would run into the closing dashes.
    static std::string skillText(const std::string& name, const std::string& extra = "", const std::string& body = "Body.") {
        return "---\nname: " + name + "\ndescription: About " + name + ".\n" + extra + "---\n" + body + "\n";
    }
    // Directory iteration has no fixed order, hence the sort. Folders are listed as well as files,
    // so a leftover temporary folder would show up in a comparison.
    std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(folder)) out.push_back(fs::relative(e.path(), folder).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir;
};

TEST_F(SkillDisk, LoadsEveryFolderOfARootInNameOrderAndReportsTheBrokenOnes) {
    write("root/b-skill/SKILL.md", skillText("b-skill"));
    write("root/a-skill/SKILL.md", skillText("a-skill", "", "Do a."));
    write("root/a-skill/reference.md", "ref");
    write("root/a-skill/Guide.MD", "guide");
    write("root/a-skill/.old.md", "old");
    write("root/a-skill/image.png", "png");
    write("root/a-skill/more/deep.md", "deep");
    // A hidden folder and a loose file in the root are passed over: they count neither as skills
    // nor as failures.
    write("root/.hidden/SKILL.md", skillText("hidden"));
    write("root/notes.txt", "loose");
    write("root/empty/readme.txt", "x");
    write("root/open/SKILL.md", "---\nname: open\n");
    // A lone E9 byte is not valid UTF-8, so this file counts as unreadable rather than as badly
    // written.
    write("root/latin/SKILL.md", "---\nname: latin\ndescription: \xE9\n---\n");
    // Loading from a root demands a valid name as written. Importing is more lenient and turns
    // such a name into a valid one, as "Lone Skill" shows further down.
    write("root/spaced/SKILL.md", skillText("My Skill"));

    const auto loaded = SkillFolder::loadAll(dir / "root", true);
    ASSERT_EQ(loaded.skills.size(), 2u);
    EXPECT_EQ(loaded.skills[0].skill.name, "a-skill");
    // The list holds Markdown files directly in the folder, with the extension in either case.
    // SKILL.md itself, hidden files, other types and anything in subfolders stay out.
    EXPECT_EQ(loaded.skills[0].files, (std::vector<std::string>{"Guide.MD", "reference.md"}));
    EXPECT_EQ(loaded.skills[1].skill.name, "b-skill");
    // One broken folder doesn't stop the others from loading. Failures come in folder-name order,
    // each with its own reason.
    EXPECT_EQ(loaded.failures,
              (std::vector<SkillFolder::Failure>{{"empty", SkillError::of(SkillError::Kind::noSkillFile)},
                                                 {"latin", SkillError::unreadable("SKILL.md")},
                                                 {"open", SkillError::of(SkillError::Kind::unclosedFrontmatter)},
                                                 {"spaced", SkillError::badName("My Skill")}}));
    EXPECT_EQ(loaded.failures[1].error.message(), "SKILL.md can't be read.");

    const SkillFolder& a = loaded.skills[0];
    // No name, an empty name and "SKILL.md" all mean the main text, returned without its
    // frontmatter.
    for (const auto& none : std::vector<std::optional<std::string>>{std::nullopt, "", "SKILL.md"}) EXPECT_EQ(a.read(none), "Do a.");
    EXPECT_EQ(a.read("REFERENCE.md"), "ref");
    EXPECT_EQ(a.read("missing.md"), std::nullopt);
    // The image exists on disk, but it is not among the listed files, so reading it gives nothing.
    EXPECT_EQ(a.read("image.png"), std::nullopt);
    // The target exists, which makes this a real check that a path can't climb into a neighbouring
    // skill.
    EXPECT_EQ(a.read("../b-skill/SKILL.md"), std::nullopt);

    // A root that doesn't exist is an empty result, not a failure, so a store nobody has saved to
    // yet loads quietly.
    const auto none = SkillFolder::loadAll(dir / "nowhere", true);
    EXPECT_TRUE(none.skills.empty() && none.failures.empty());
}

TEST_F(SkillDisk, NoFileOverTheImportLimitIsReadFromAFolder) {
    // Sparse files: their size is what counts, and none of it is read.
    const auto sized = [&](const fs::path& path, std::uintmax_t size) {
        // resize_file needs an existing file, and this write also creates the folders above it.
        write(path, "---\n");
        fs::resize_file(dir / path, size);
    };
    sized("root/big/SKILL.md", SkillImport::byteLimit + 1);
    write("root/small/SKILL.md", skillText("small"));
    // An oversized side file costs the skill only that file, whereas an oversized SKILL.md makes
    // the whole folder a failure.
    sized("root/small/huge.md", SkillImport::byteLimit + 1);
    write("root/small/fine.md", "fine");
    const std::string over = "The skill is over 5 MB, so it can't be read.";

    const auto loaded = SkillFolder::loadAll(dir / "root", true);
    ASSERT_EQ(loaded.failures.size(), 1u);
    EXPECT_EQ(loaded.failures[0].folder, "big");
    EXPECT_EQ(loaded.failures[0].error.message(), over);
    ASSERT_EQ(loaded.skills.size(), 1u);
    EXPECT_EQ(loaded.skills[0].files, std::vector<std::string>{"fine.md"});
    EXPECT_EQ(loaded.skills[0].read("huge.md"), std::nullopt);
    // A file that grew past the limit after the folder was read is not read either.
    fs::resize_file(dir / "root/small/fine.md", SkillImport::byteLimit + 1);
    EXPECT_EQ(loaded.skills[0].read("fine.md"), std::nullopt);

    // The same limit for a lone SKILL.md picked for import.
    auto picked = SkillImport::read(dir / "root/big/SKILL.md");
    ASSERT_FALSE(picked);
    EXPECT_EQ(picked.error().message(), over);
}

TEST_F(SkillDisk, SavesAndDeletesOnlyInsideTheStore) {
    const SkillStore store = SkillStore::inDataFolder(dir);
    auto skill = SkillFile::parse(skillText("notes"), true, false);
    ASSERT_TRUE(skill);
    // Written before the save to show that save replaces SKILL.md and leaves its neighbours alone,
    // unlike install, which replaces the whole folder.
    write("skills/notes/extra.md", "kept");
    auto saved = store.save(*skill);
    ASSERT_TRUE(saved) << saved.error().message();
    EXPECT_EQ(saved->skill, *skill);
    EXPECT_EQ(saved->files, std::vector<std::string>{"extra.md"});
    EXPECT_EQ(*readFile(dir / "skills/notes/SKILL.md"), skill->rendered());

    SkillFile bad = *skill;
    // The name becomes the folder name, so an invalid one is refused with an error.
    bad.name = "Bad Name";
    EXPECT_EQ(store.save(bad).error(), SkillError::badName("Bad Name"));

    write("outside/keep.txt", "x");
    // These names return true although nothing is removed, just as a missing skill does. True
    // therefore doesn't mean that something was deleted; the checks on the remaining files carry
    // the proof.
    for (const char* name : {"..", "../outside", "a/b", "", "."}) EXPECT_TRUE(store.delete_(name)) << name;
    EXPECT_TRUE(fs::exists(dir / "outside/keep.txt"));
    EXPECT_TRUE(fs::exists(dir / "skills/notes"));
    EXPECT_TRUE(store.delete_("missing"));
    EXPECT_TRUE(store.delete_("notes"));
    EXPECT_FALSE(fs::exists(dir / "skills/notes"));
}

TEST_F(SkillDisk, InstallReplacesTheWholeFolderAndAFailedOneKeepsTheOld) {
    const SkillStore store = SkillStore::inDataFolder(dir);
    write("skills/notes/SKILL.md", skillText("notes"));
    write("skills/notes/old.md", "old");
    // The candidate takes files as a map from relative path to bytes, and SKILL.md is parsed out
    // of it.
    auto candidate = SkillImport::candidate({{"SKILL.md", skillText("notes", "title: New notes\n")}, {"ref/new.md", "new"}});
    ASSERT_TRUE(candidate);
    auto installed = store.install(candidate->skill, candidate->files);
    ASSERT_TRUE(installed) << installed.error().message();
    EXPECT_EQ(installed->skill.title, "New notes");
    // old.md is gone and nothing but the skill is left under the store, so any working folder the
    // install used has been cleared away too.
    EXPECT_EQ(namesIn(dir / "skills"), (std::vector<std::string>{"notes", "notes/SKILL.md", "notes/ref", "notes/ref/new.md"}));
    EXPECT_EQ(*readFile(dir / "skills/notes/SKILL.md"), candidate->skill.rendered());

    // A file and a folder of one name cannot both be written: the install fails part way,
    // and the skill installed before stays whole.
    auto clash = candidate->files;
    clash["a"] = "file";
    clash["a/b"] = "inside";
    EXPECT_FALSE(store.install(candidate->skill, clash));
    // The listing equals the one before the failed attempt: no half-written file remains and the
    // earlier skill is complete.
    EXPECT_EQ(namesIn(dir / "skills"), (std::vector<std::string>{"notes", "notes/SKILL.md", "notes/ref", "notes/ref/new.md"}));

    // A single unacceptable path refuses the whole install. Each round starts from a fresh copy of
    // the files, so one path alone is responsible for the result.
    for (const char* hostile : {"../escape.md", "/abs.md", "a/../../x", ".hidden", "C:/win.md", "a\\..\\b"}) {
        auto files = candidate->files;
        files[hostile] = "x";
        EXPECT_FALSE(store.install(candidate->skill, files)) << hostile;
    }
    EXPECT_FALSE(fs::exists(dir / "escape.md"));
    EXPECT_FALSE(fs::exists("/abs.md"));
}

TEST_F(SkillDisk, ImportsAFolderWithoutHiddenFilesOrLinksOut) {
    write("pick/SKILL.md", skillText("picked"));
    write("pick/sub/ref.md", "ref");
    write("pick/.DS_Store", "junk");
    write("pick/.git/config", "junk");
    write("secret.txt", "secret");
    fs::create_symlink(dir / "secret.txt", dir / "pick/leak.md");
    // This link points inside the picked folder, yet it is left out as well; the expected list has
    // sub/ref.md and no inside.md.
    fs::create_symlink(dir / "pick/sub/ref.md", dir / "pick/inside.md");
    auto candidate = SkillImport::read(dir / "pick");
    ASSERT_TRUE(candidate) << candidate.error().message();
    std::vector<std::string> paths;
    for (const auto& [p, _] : candidate->files) paths.push_back(p);
    EXPECT_EQ(paths, (std::vector<std::string>{"SKILL.md", "sub/ref.md"}));

    // A picked folder whose one visible subfolder holds the skill is unwrapped. The hidden file
    // beside it doesn't count against that.
    write("wrapped/only/SKILL.md", skillText("wrapped"));
    write("wrapped/.hidden", "x");
    EXPECT_EQ(SkillImport::read(dir / "wrapped")->skill.name, "wrapped");
    // With two candidate subfolders neither is chosen, and the result is the same error as for no
    // SKILL.md.
    write("two/a/SKILL.md", skillText("a"));
    write("two/b/SKILL.md", skillText("b"));
    EXPECT_EQ(SkillImport::read(dir / "two").error().message(), "There's no SKILL.md in it.");

    write("lone/SKILL.md", skillText("Lone Skill"));
    auto lone = SkillImport::read(dir / "lone/SKILL.md");
    ASSERT_TRUE(lone);
    // The written name is turned into a valid one, and its original form is kept as the title.
    EXPECT_EQ(lone->skill.name, "lone-skill");
    EXPECT_EQ(lone->skill.title, "Lone Skill");
    EXPECT_EQ(lone->files.size(), 1u);
    EXPECT_EQ(SkillImport::read(dir / "missing.zip").error().message(), "missing.zip can't be read.");
    write("notes.txt", "plain text");
    EXPECT_EQ(SkillImport::read(dir / "notes.txt").error().message(), "The file isn't a folder or a .zip, so it can't be read.");

    // The size limit is decimal and inclusive.
    const std::string head = skillText("big");
    write("big/SKILL.md", head);
    // The text of SKILL.md is 48 bytes, so the padding is 4,999,952 and the total exactly
    // 5,000,000, which still passes. The one-byte file added next tips it over.
    write("big/pad.bin", std::string(5'000'000 - head.size(), 'x'));
    EXPECT_TRUE(SkillImport::read(dir / "big"));
    write("big/one.bin", "x");
    EXPECT_EQ(SkillImport::read(dir / "big").error().message(), "The skill is over 5 MB, so it can't be read.");
}

// Entries keep the given order, which one case below relies on. EXPECT is used because ASSERT
// can't return from a function with a result.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    ZipWriter zip;
    for (const auto& [name, bytes] : entries) EXPECT_TRUE(zip.add(name, bytes, ZipWriter::Method::deflated));
    return zip.finish();
}

TEST(SkillImportZip, KeepsOnlyTheSkillsOwnEntriesAndNeverAnyThatEscape) {
    const std::string main = "---\nname: zipped\ndescription: d\n---\nx\n";
    struct Case { std::string label; std::vector<std::pair<std::string, std::string>> entries; std::vector<std::string> paths; };
    // A single top folder holding SKILL.md becomes the root: its prefix is cut off and entries
    // outside it are dropped. A SKILL.md at the top level wins even when a nested one comes first
    // in the archive, and the nested one stays as an ordinary file. Entries with unacceptable
    // paths are dropped one by one while the rest is kept, where install would refuse them all.
    for (const auto& c : std::vector<Case>{
             {"top folder", {{"top/SKILL.md", main}, {"top/ref/a.md", "a"}, {"other/b.md", "b"}}, {"SKILL.md", "ref/a.md"}},
             {"top-level wins", {{"inner/SKILL.md", main}, {"SKILL.md", main}}, {"SKILL.md", "inner/SKILL.md"}},
             {"hostile",
              {{"SKILL.md", main},
               {"../evil.md", "x"},
               {"a/../../evil.md", "x"},
               {"/etc/evil", "x"},
               {"C:/evil.md", "x"},
               {"C:evil.md", "x"},
               {"..\\evil.md", "x"},
               {".hidden/x.md", "x"},
               {"a/.git/config", "x"},
               {"ok/fine.md", "y"}},
              {"SKILL.md", "ok/fine.md"}},
         }) {
        auto candidate = SkillImport::readZip(zipOf(c.entries));
        ASSERT_TRUE(candidate) << c.label << ": " << candidate.error().message();
        std::vector<std::string> paths;
        for (const auto& [p, _] : candidate->files) paths.push_back(p);
        EXPECT_EQ(paths, c.paths) << c.label;
    }
    // SKILL.md is looked for at the top or one folder down, so two levels deep counts as missing.
    EXPECT_EQ(SkillImport::readZip(zipOf({{"a/b/SKILL.md", main}})).error().kind, SkillError::Kind::noSkillFile);
    EXPECT_EQ(SkillImport::readZip(zipOf({{"readme.md", "x"}})).error().kind, SkillError::Kind::noSkillFile);
    // A run of one letter deflates to very little, so the limit must be counting unpacked bytes,
    // not the size of the archive.
    EXPECT_EQ(SkillImport::readZip(zipOf({{"SKILL.md", main}, {"big.bin", std::string(5'000'001, 'z')}})).error().message(),
              "The skill is over 5 MB, so it can't be read.");
    EXPECT_EQ(SkillImport::readZip(zipOf({{"SKILL.md", "\xFF\xFE"}})).error().message(), "SKILL.md can't be read.");
}

TEST(SkillImportPlan, RefusesBuiltinNamesAndAsksBeforeReplacingYours) {
    auto folder = [](const std::string& name, const std::string& title) {
        SkillFolder f;
        f.skill.name = name;
        f.skill.title = title;
        return f;
    };
    // "gmail" is in both lists, so the plan for it shows that the built-in name is tested before
    // the user's own skill.
    const SkillRegistry registry({folder("gmail", "Gmail")}, {folder("notes", "My notes"), folder("gmail", "Mine")});
    auto plan = [&](const std::string& name) {
        SkillImport::Candidate c;
        c.skill.name = name;
        return SkillImport::plan(c, registry);
    };
    EXPECT_EQ(plan("gmail"), (SkillImport::Plan{SkillImport::Plan::Kind::builtinName, {}}));
    // The plan carries the title of the installed skill, not the name, and the question to the
    // user quotes that title.
    EXPECT_EQ(plan("notes"), (SkillImport::Plan{SkillImport::Plan::Kind::replace, "My notes"}));
    EXPECT_EQ(plan("new"), (SkillImport::Plan{}));
    EXPECT_EQ(SkillImport::message(plan("notes"), "notes"), "You already have a skill called \u201CMy notes\u201D. Replace it?");
    EXPECT_EQ(SkillImport::message(plan("gmail"), "gmail"),
              "Morvane has a built-in skill called \u201Cgmail\u201D. Change the name in SKILL.md and import it again.");
    // A name nobody holds gives the default plan, which has no message, so there is nothing to
    // ask.
    EXPECT_EQ(SkillImport::message(plan("new"), "new"), std::nullopt);
}

TEST(SkillDraftMake, TurnsTheAgentsFieldsIntoACheckedSkill) {
    auto draft = SkillDraft::make("Weekly Report", "  ", "  Sums up the week.\n", "\n Steps \n", {" week ", "", "report"},
                                  {"https://Shop.Example.com", " ", "www.x.org/a/*"}, std::nullopt);
    ASSERT_TRUE(draft) << draft.error().message();
    EXPECT_EQ(draft->name, "weekly-report");
    // The blank title falls back to the cleaned name, not to "Weekly Report" as it was passed in.
    EXPECT_EQ(draft->title, "weekly-report");
    EXPECT_EQ(draft->description, "Sums up the week.");
    EXPECT_EQ(draft->body, "Steps");
    EXPECT_EQ(draft->keywords, (std::vector<std::string>{"week", "report"}));
    EXPECT_EQ(draft->urlGlobs, (std::vector<std::string>{"Shop.Example.com/**", "www.x.org/a/*"}));
    // With no icon given, the first site's host supplies it, here lower-cased.
    EXPECT_EQ(draft->icon, (SkillIcon{SkillIcon::Kind::site, "shop.example.com"}));
    EXPECT_EQ(draft->platforms, allSkillPlatforms());
    EXPECT_TRUE(draft->defaultOn);
    EXPECT_FALSE(draft->pageWorld);

    // The result is dereferenced unchecked, so the fixed name, description and body have to stay
    // valid.
    auto icon = [](std::vector<std::string> sites, std::optional<std::string> given) {
        return SkillDraft::make("a", std::nullopt, "d", "b", {}, sites, given)->icon;
    };
    EXPECT_EQ(icon({}, std::nullopt), (SkillIcon{SkillIcon::Kind::symbol, "sparkles"}));
    // A wildcard host names no single site, so the icon falls back to the same symbol as with no
    // sites.
    EXPECT_EQ(icon({"*.example.com"}, std::nullopt), (SkillIcon{SkillIcon::Kind::symbol, "sparkles"}));
    EXPECT_EQ(icon({"x.org"}, "symbol:star"), (SkillIcon{SkillIcon::Kind::symbol, "star"}));
    // No character of "***" can be kept in a name, and an empty name is an error rather than being
    // replaced by a default.
    EXPECT_EQ(SkillDraft::make("***", std::nullopt, "d", "b", {}, {}, std::nullopt).error().kind, SkillError::Kind::badName);
    EXPECT_EQ(SkillDraft::make("a", std::nullopt, " \n", "b", {}, {}, std::nullopt).error().kind, SkillError::Kind::missingDescription);
}

}  // namespace
}  // namespace morvane
