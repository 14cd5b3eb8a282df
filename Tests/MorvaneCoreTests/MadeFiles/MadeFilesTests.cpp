/*
 * Tests the index of files made in one chat, from turning a requested name into a safe one to
 * storing the index as JSON. A write goes through begin and then finish, fail or stop, and in
 * between the file is busy. The index deals in relative paths: calls that drop or rename files
 * return the paths affected, and nothing here touches the disk. Removal keeps a file for a short
 * undo window before a purge. The later tests cover the cards, questions and dialogs drawn from
 * the same index.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "MorvaneCore/Artifacts/ArtifactKind.h"
#include "MorvaneCore/Foundation/ISO8601.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/MadeFiles/MadeFileTile.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"

using namespace morvane;
using namespace std::chrono;
using namespace std::string_literals;

namespace {
UUID id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-000000000000", n);
    return *UUID::fromString(text);
}
// A whole number of seconds, because the encoded form below writes dates without a fraction and
// decoding refuses one that has it.
const Date t0 = sys_days{2026y / 3 / 1} + 9h + 26min;
const UUID chat = id(1), turn1 = id(2), turn2 = id(3);

// Runs a complete write of 10 bytes. Calling it again with the same name adds a version to the
// same file, which is how the tests below build up a history.
MadeFileWrite written(MobileMadeFiles& index, const std::string& name, std::optional<UUID> turn = turn1, Date now = t0,
                      std::optional<std::string> note = std::nullopt) {
    auto w = index.beginWrite(name, {}, note, turn, false, now);
    EXPECT_TRUE(w.has_value()) << name;
    index.finishWrite(*w, 10);
    return *w;
}
}  // namespace

// Whatever the model or a download names a file, the name is one component inside its version folder.
TEST(MadeFileNames, HostileNamesLandInsideTheirVersionFolder) {
    struct Case { std::string name; std::optional<std::string> expected; };
    const std::string graphemes300 = [] { std::string s; for (int i = 0; i < 300; ++i) s += "e\u0301"; return s; }();
    // The last path component is kept, with either slash as separator, and leading dots go. A name
    // without an extension gets .txt; an ending of 16 letters still passes as an extension, while
    // one of 21 is treated as part of the name and gets .txt as well. Names with nothing left give
    // no result.
    for (const auto& c : std::vector<Case>{
             {"../x", "x.txt"},
             {"a/b", "b.txt"},
             {"a/b/", "b.txt"},
             {" ..", std::nullopt},
             {"/", std::nullopt},
             {"   ", std::nullopt},
             {"...", std::nullopt},
             {"CON", "CON.txt"},
             {"..\\..\\win.ini", "win.ini"},
             {"reports/2024/summary.md", "summary.md"},
             {"notes", "notes.txt"},
             {"a:b?.md", "a-b-.md"},
             {"my   notes .md", "my notes.md"},
             {"..hidden.md", "hidden.md"},
             {"tab\there\nline\x01.md", "tab here line.md"},
             {"data.abcdefghijklmnopqrstu", "data.abcdefghijklmnopqrstu.txt"},
             {"x.abcdefghijklmnop", "x.abcdefghijklmnop"},
             {"<>|*\".csv", "-----.csv"},
         }) {
        auto safe = MobileMadeFiles::safeName(c.name);
        EXPECT_EQ(safe, c.expected) << c.name;
    }
    // 300 characters, each two scalars: cut by characters, never inside one.
    auto longName = MobileMadeFiles::safeName(graphemes300 + ".md");
    ASSERT_TRUE(longName);
    // The 120 characters include the extension, so 117 of the 300 letters remain. The result is in
    // composed form, with letter and accent as one scalar.
    EXPECT_EQ(Text::graphemeCount(*longName), 120u);
    EXPECT_TRUE(longName->ends_with(".md"));
    EXPECT_EQ(Text::nfc(*longName), *longName);

    const std::filesystem::path root = "/data/morvane-made-files/" + chat.string();
    for (const std::string& hostile : {"../x"s, "a/b"s, " .."s + "/.."s, "CON"s, "\x01\x02..\x7f"s, graphemes300,
                                       "x." + std::string(20, 'e'), "..\\..\\..\\etc"s}) {
        MobileMadeFiles index(chat);
        auto w = index.beginWrite(hostile, {}, std::nullopt, turn1, true, t0);
        // A refusal is a fine outcome for a hostile name, provided the reason is that no name was
        // left.
        if (!w) {
            EXPECT_EQ(w.error().kind, MadeFileRefusal::Kind::noName) << hostile;
            continue;
        }
        // Normalising resolves any ".." in the text of the path, so a name that climbed out would
        // show up as a different parent folder.
        auto target = (root / w->relativePath).lexically_normal();
        EXPECT_EQ(target.parent_path(), root / w->fileID.string() / "v1") << hostile;
        EXPECT_LE(Text::graphemeCount(w->name), 120u) << hostile;
    }
}

TEST(MadeFileNames, UniqueNamesAndRenames) {
    std::set<std::string> taken{"report.csv", "report (2).csv", "plan.deck.md"};
    // Names are compared without letter case, so both report.csv and its (2) are taken and 3 is
    // the next free number. The spelling asked for is kept.
    EXPECT_EQ(MobileMadeFiles::unique("REPORT.CSV", taken), "REPORT (3).CSV");
    // The number goes before the whole .deck.md ending; after it, or inside it, the file would
    // stop being a deck.
    EXPECT_EQ(MobileMadeFiles::unique("plan.deck.md", taken), "plan (2).deck.md");
    EXPECT_EQ(MobileMadeFiles::unique("free.md", taken), "free.md");
    // An accent written as a separate scalar still clashes with the composed letter, but the
    // returned name keeps the form it was given in.
    EXPECT_EQ(MobileMadeFiles::unique("Re\u0301port.csv", {"r\u00E9port.csv"}), "Re\u0301port (2).csv");

    struct Case { std::string from, typed; std::optional<std::string> expected; };
    // A rename keeps the old ending, and typing that ending in any letter case doesn't double it.
    // For a deck the ending is .deck.md, so a typed .md counts as part of the name. 130 letters
    // are cut to 117, which with .md makes 120.
    for (const auto& c : std::vector<Case>{
             {"Report.md", "report", "report.md"},
             {"data.csv", "data.CSV", "data.csv"},
             {"Plan.deck.md", "Q3 review", "Q3 review.deck.md"},
             {"Plan.deck.md", "Q3.md", "Q3.md.deck.md"},
             {"notes.md", " \n ", std::nullopt},
             {"notes.md", ".MD", std::nullopt},
             {"notes.md", "notes/plan", "plan.md"},
             {"notes.md", "../..", std::nullopt},
             {"notes.md", "taken", "taken (2).md"},
             {"notes.md", std::string(130, 'a'), std::string(117, 'a') + ".md"},
         }) {
        MobileMadeFiles index(chat);
        auto w = written(index, c.from);
        written(index, "taken.md");
        // The removed file still holds its name, so typing "taken" gives "taken (2).md"; bringing
        // the file back then can't cause a clash.
        index.remove(index.file("taken.md")->id, t0);
        EXPECT_EQ(index.renamedName(w.fileID, c.typed, {}), c.expected) << c.from << " -> " << c.typed;
    }
}

TEST(ArtifactKinds, KindsTitlesAndBlankNames) {
    struct Case { std::string name; std::optional<ArtifactKind> kind; std::string title; };
    // Endings match in any letter case, but .deck.markdown is a plain document. A title loses its
    // ending only when the name has a kind, so Budget.tsv stays whole.
    for (const auto& c : std::vector<Case>{
             {"Plan.Deck.MD", ArtifactKind::deck, "Plan"},
             {".deck.md", ArtifactKind::deck, ""},
             {"slides.deck.markdown", ArtifactKind::doc, "slides.deck"},
             {"index.HTM", ArtifactKind::page, "index"},
             {"Budget.CSV", ArtifactKind::sheet, "Budget"},
             {"Budget.tsv", std::nullopt, "Budget.tsv"},
             {"README", std::nullopt, "README"},
         }) {
        EXPECT_EQ(ArtifactKinds::of(c.name), c.kind) << c.name;
        EXPECT_EQ(ArtifactKinds::title(c.name), c.title) << c.name;
    }
    // The first two names take the plain form and number 2 whatever their letter case; the csv
    // file doesn't clash with an .md name.
    EXPECT_EQ(blankName(ArtifactKind::doc, {"UNTITLED.MD", "untitled (2).md", "Untitled.csv"}), "Untitled (3).md");
    EXPECT_EQ(fileName(ArtifactKind::deck, "  Q3 plan \n"), "Q3 plan.deck.md");
    // A full stop is added unless the request already ends with a mark such as "!".
    EXPECT_EQ(makeMessage(ArtifactKind::page, " a timer! "), "Make a page about a timer!");
    EXPECT_EQ(makeMessage(ArtifactKind::sheet, " the 2024 budget "), "Make a sheet about the 2024 budget.");
    // Pins the length of the starting page, so a change to that text has to be matched here.
    EXPECT_EQ(Text::graphemeCount(blank(ArtifactKind::page)), 188u);
    EXPECT_EQ(tintValue(ArtifactKind::doc), 0x2F6FE4u);
    EXPECT_EQ(MadeFileTile::of("Plan.deck.md", false), (MadeFileTile{0xE0701A, "rectangle.on.rectangle.angled.fill", "Plan", ArtifactKind::deck}));
    // A downloaded deck is shown as an ordinary file, with its whole name and no kind.
    EXPECT_EQ(MadeFileTile::of("Plan.deck.md", true), (MadeFileTile{0x2F6FE4, "doc.plaintext.fill", "Plan.deck.md", std::nullopt}));
}

TEST(MadeFilesIndex, WritesFindTheirFileOrMakeAFreeName) {
    MobileMadeFiles index(chat);
    auto first = written(index, "report.md", turn1, t0, "  First  ");
    // The name finds the existing file despite the capital letter, and the file keeps its first
    // spelling, so this is version 2 and not a renamed file.
    auto second = index.beginWrite("Report.md", {}, "   ", turn2, false, t0 + 1s);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isRevision);
    EXPECT_EQ(second->name, "report.md");
    EXPECT_EQ(second->number, 2);
    EXPECT_FALSE(second->renamedFrom);
    EXPECT_EQ(index.file(first.fileID)->current()->note, "First");  // carried over
    // While version 2 is being written, the file refuses another write, removal and renaming. That
    // is why the write is finished before the removal below.
    EXPECT_EQ(index.beginWrite("report.md", {}, std::nullopt, turn2, false, t0).error(), MadeFileRefusal::busy("report.md"));
    EXPECT_FALSE(index.remove(first.fileID, t0));
    EXPECT_FALSE(index.rename(first.fileID, "other", {}));
    index.finishWrite(*second, 5);

    ASSERT_TRUE(index.remove(first.fileID, t0 + 2s));
    // A removed file isn't revived by a write to its name; the name is still held, so a new file
    // with a number is made. It remembers the name asked for, so later writes can find it.
    auto fresh = index.beginWrite("report.md", {}, std::nullopt, turn2, false, t0 + 3s);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->name, "report (2).md");
    EXPECT_EQ(fresh->renamedFrom, "report.md");
    EXPECT_EQ(index.file(fresh->fileID)->asked, "report.md");

    // Names of attached files count as taken too, again in any letter case.
    auto attachedClash = index.beginWrite("Notes.csv", {"notes.CSV"}, std::nullopt, turn2, false, t0);
    EXPECT_EQ(attachedClash->name, "Notes (2).csv");
    EXPECT_EQ(index.beginWrite("book.xlsx", {}, std::nullopt, turn2, false, t0).error().message(),
              "book.xlsx isn't a text file. write_file makes text files for now (md, csv, txt, json, html, xml, yaml, vcf, ics and the like).");
    // The same name that was refused as not being text goes through when the fifth argument is
    // true.
    EXPECT_TRUE(index.beginWrite("book.xlsx", {}, std::nullopt, turn2, true, t0));
    EXPECT_EQ(index.beginWrite("//", {}, std::nullopt, turn2, false, t0).error().message(),
              "write_file needs a file name, like notes.md or contacts.csv.");
    // A download never adds a version, and a live file's asked name counts as taken.
    auto download = index.beginDownload("notes.csv", "https://www.example.com/a.csv", {}, turn2, t0);
    // The file above is called Notes (2).csv and was asked for as Notes.csv, so both are taken and
    // 3 is the first free number.
    EXPECT_EQ(download->name, "notes (3).csv");
    EXPECT_EQ(index.file(download->fileID)->current()->note, "Downloaded from example.com");

    // Bytes fetched from the web and kept by a write show as a download: by the whole name.
    auto fetched = index.beginWrite("fruit.csv", {}, std::nullopt, turn2, true, t0);
    ASSERT_TRUE(fetched);
    // The source is recorded while the write is still open. From then on the file has no artifact
    // kind, although its name ends in .csv.
    index.fetchedFrom(*fetched, "https://www.example.com/fruit.csv");
    index.finishWrite(*fetched, 4);
    EXPECT_TRUE(index.file(fetched->fileID)->isDownloaded());
    EXPECT_FALSE(index.file(fetched->fileID)->artifactKind());
    auto card = index.card(fetched->fileID, 1);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->downloaded);
    EXPECT_EQ(card->line(), "Downloaded from example.com");
    EXPECT_EQ(MadeFileTile::of(card->name, card->downloaded).title, "fruit.csv");
    auto written = index.beginWrite("plain.csv", {}, std::nullopt, turn2, false, t0);
    index.finishWrite(*written, 4);
    EXPECT_FALSE(index.card(written->fileID, 1)->downloaded);
    EXPECT_EQ(MadeFileTile::of("plain.csv", false).title, "plain");
}

TEST(MadeFilesIndex, VersionsUndoRestoreAndEdits) {
    MobileMadeFiles index(chat);
    auto w = written(index, "a.md");
    auto f = w.fileID;
    written(index, "a.md", turn1, t0 + 1s);
    written(index, "a.md", turn2, t0 + 2s);
    // Undoing drops version 3 and returns its folder. The next write is numbered from the highest
    // version left, 2, so it gets number 3 again and uses the same folder.
    EXPECT_EQ(index.undoChange(f), std::vector<std::string>{f.string() + "/v3"});
    EXPECT_EQ(written(index, "a.md", turn2, t0 + 3s).number, 3);  // highest + 1

    // Version 3 is already the current one, so there is nothing to restore.
    EXPECT_FALSE(index.beginRestore(f, 3, t0));
    // Restoring puts a new version 4 on top and leaves the history as it was, so the restore can
    // itself be followed by going back to 3.
    auto restore = index.beginRestore(f, 1, t0 + 4s);
    ASSERT_TRUE(restore);
    EXPECT_EQ(restore->number, 4);
    EXPECT_EQ(index.file(f)->current()->note, "Back to version 1");
    EXPECT_TRUE(index.undoChange(f).empty());  // the user's version

    // The newest version is the user's own, so the edit reuses number 4 and the count of versions
    // doesn't grow.
    auto edit = index.beginEdit(f, t0 + 5s);
    EXPECT_EQ(edit->number, 4);
    EXPECT_FALSE(edit->isRevision);
    auto versions = index.file(f)->versions.size();
    index.finishEdit(*edit, 3, t0 + 6s);
    EXPECT_EQ(index.file(f)->versions.size(), versions);

    auto renamed = index.rename(f, "b", {});
    ASSERT_TRUE(renamed);
    // The name is part of the path in each version folder, so renaming a file with four versions
    // means four moves, newest first.
    EXPECT_EQ(renamed->moves.front(), (MadeFileMove{f.string() + "/v4/a.md", f.string() + "/v4/b.md"}));
    EXPECT_EQ(renamed->moves.size(), 4u);
    // The file is called b.md by now, but a model that still asks for a.md must reach it and not
    // start a second file.
    EXPECT_EQ(index.beginWrite("a.md", {}, std::nullopt, turn2, false, t0)->fileID, f);  // found by its asked name
}

TEST(MadeFilesIndex, RemovalWindowPurgeDiscardAndSettle) {
    MobileMadeFiles index(chat);
    auto a = written(index, "a.md", turn1).fileID;
    ASSERT_TRUE(index.remove(a, t0));
    // The window lasts 8 seconds and its end is exclusive: at 7.9 seconds the removal can be
    // undone, and at exactly 8 undo refuses and the purge takes the file.
    EXPECT_EQ(index.nextPurge(), t0 + 8s);
    EXPECT_TRUE(index.purge(t0 + 7900ms).empty());
    EXPECT_EQ(index.undoable(t0 + 7900ms).size(), 1u);
    {
        // The undo is tried on a copy, so the file stays removed in the index the next checks use.
        auto copy = index;
        EXPECT_TRUE(copy.undoRemove(a, t0 + 7900ms));
    }
    EXPECT_FALSE(index.undoRemove(a, t0 + 8s));
    EXPECT_EQ(index.purge(t0 + 8s), std::vector<std::string>{a.string()});
    // A purged file leaves a record with its id, last name and the turns that wrote it.
    EXPECT_EQ(index.removed(), (std::vector<RemovedMadeFile>{{a, "a.md", std::vector{turn1}}}));

    auto b = index.beginWrite("b.md", {}, std::nullopt, turn2, false, t0);
    // Stopping ends the open write, after which the file can be discarded. Discarding returns the
    // folder at once, with no undo window.
    index.stopWrites();
    EXPECT_EQ(index.discard(b->fileID), std::vector<std::string>{b->fileID.string()});
    EXPECT_EQ(index.removed().back().turns, std::vector{turn2});

    auto c = index.beginWrite("c.md", {}, std::nullopt, turn2, false, t0);
    auto d = written(index, "d.md");
    index.remove(d.fileID, t0);
    // Settling doesn't wait for the 8 seconds: the pending removal of d.md becomes final, and the
    // write of c.md that was still open turns into a stopped one.
    auto settled = index.settleAfterLaunch();
    EXPECT_EQ(settled, std::vector<std::string>{d.fileID.string()});
    EXPECT_EQ(index.file(c->fileID)->state(), MadeFileState::stopped);

    // Keeping nothing returns the folder of the remaining file and also clears the records of
    // removed ones.
    EXPECT_EQ(index.keepOnly({}), std::vector<std::string>{c->fileID.string()});
    EXPECT_TRUE(index.removed().empty());
}

TEST(MadeFilesIndex, EncodesByteForByteAndReadsStrictly) {
    MobileMadeFiles index(chat);
    auto w = index.beginWrite("notes.md", {}, "Note", turn1, false, t0);
    index.finishWrite(*w, 12);
    auto text = index.encoded();
    const std::string fileID = w->fileID.string();
    // The stored form is fixed to the byte: keys in alphabetical order, two spaces per level, and
    // no newline at the end. Values that aren't set, such as the author here, get no key, not a
    // null.
    EXPECT_EQ(text, "{\n"
                    "  \"files\": [\n"
                    "    {\n"
                    "      \"createdAt\": \"2026-03-01T09:26:00Z\",\n"
                    "      \"id\": \"" + fileID + "\",\n"
                    "      \"name\": \"notes.md\",\n"
                    "      \"versions\": [\n"
                    "        {\n"
                    "          \"createdAt\": \"2026-03-01T09:26:00Z\",\n"
                    "          \"note\": \"Note\",\n"
                    "          \"number\": 1,\n"
                    "          \"size\": 12,\n"
                    "          \"state\": \"done\",\n"
                    "          \"turnID\": \"" + turn1.string() + "\"\n"
                    "        }\n"
                    "      ]\n"
                    "    }\n"
                    "  ],\n"
                    "  \"removed\": [],\n"
                    "  \"sessionID\": \"" + chat.string() + "\",\n"
                    "  \"version\": 1\n"
                    "}");
    EXPECT_EQ(MobileMadeFiles::decode(text), index);

    const std::string session = "\"sessionID\":\"" + chat.string() + "\"";
    auto file = [&](const std::string& versions) {
        // The argument brings its own comma and key, so an empty string leaves the versions out
        // entirely.
        return "{" + session + ",\"files\":[{\"id\":\"" + fileID + "\",\"name\":\"n.md\",\"createdAt\":\"2026-03-01T09:26:00Z\"" +
               versions + "}]}";
    };
    // The extra part comes last, so a second "state" in it repeats a key already written, and the
    // later value is the one that counts.
    auto version = [](int n, const std::string& extra = "") {
        return "{\"number\":" + std::to_string(n) + ",\"size\":1,\"createdAt\":\"2026-03-01T09:26:00Z\",\"state\":\"done\"" + extra + "}";
    };
    struct Case { std::string json; bool reads; };
    // The session id and a file's list of versions must be present, though the list may be empty.
    // Unknown words and unknown keys are accepted, but a value of the wrong type, a date with a
    // fraction or a malformed id makes the whole decode fail.
    for (const auto& c : std::vector<Case>{
             {"{" + session + "}", true},
             {"{\"version\":7," + session + "}", true},
             {"{\"files\":[]}", false},
             {file(",\"versions\":[" + version(1) + "," + version(3) + "," + version(2) + "]"), true},
             {file(",\"versions\":[]"), true},
             {file(""), false},
             {file(",\"versions\":[" + version(1, ",\"state\":\"paused\"") + "]"), true},
             {file(",\"versions\":[" + version(1, ",\"author\":\"robot\",\"unknown\":1") + "]"), true},
             {file(",\"versions\":[" + version(1, ",\"author\":3") + "]"), false},
             {file(",\"versions\":[" + version(1, ",\"note\":null") + "]"), true},
             {file(",\"versions\":[{\"number\":1,\"size\":1,\"createdAt\":\"2026-03-01T09:26:00.5Z\",\"state\":\"done\"}]"), false},
             {"{" + session + ",\"removed\":[{\"id\":\"nope\",\"name\":\"x\"}]}", false},
         }) {
        auto decoded = MobileMadeFiles::decode(c.json);
        EXPECT_EQ(decoded.has_value(), c.reads) << c.json;
    }
    auto seven = MobileMadeFiles::decode("{\"version\":7," + session + "}");
    // A format number other than 1 is kept and written back unchanged.
    EXPECT_NE(seven->encoded().find("\"version\": 7"), std::string::npos);
    // Versions stored as 1, 3, 2 come back newest first, so position 1 holds version 2. Its
    // unknown state is read as stopped and its unknown author as the agent.
    auto sorted = MobileMadeFiles::decode(file(",\"versions\":[" + version(1) + "," + version(3) + "," + version(2, ",\"state\":\"paused\",\"author\":\"robot\"") + "]"));
    const auto& versions = sorted->files().front().versions;
    EXPECT_EQ(versions[0].number, 3);
    EXPECT_EQ(versions[1].state, MadeFileState::stopped);
    EXPECT_EQ(versions[1].author, MadeFileAuthor::agent);
    // An entry without versions decodes, but the file is left out of the index.
    EXPECT_TRUE(MobileMadeFiles::decode(file(",\"versions\":[]"))->files().empty());
}

TEST(MadeFilesIndex, ANameThatIsNoSinglePathComponentDropsItsEntryOnly) {
    const std::string session = "\"sessionID\":\"" + chat.string() + "\"";
    const std::string version = "[{\"number\":1,\"size\":1,\"createdAt\":\"2026-03-01T09:26:00Z\",\"state\":\"done\"}]";
    auto entry = [&](const std::string& name) {
        // Dumping the name as JSON escapes backslashes and the null character, so the decoder
        // receives exactly the name under test.
        return "{\"id\":\"" + UUID::random().string() + "\",\"name\":" + Json(name).dump() +
               ",\"createdAt\":\"2026-03-01T09:26:00Z\",\"versions\":" + version + "}";
    };
    // The explicit length keeps the null character inside the string; without it the name would
    // end after "n" and test nothing.
    for (const std::string& bad : std::vector<std::string>{"../../escape.md", "a/b.md", "a\\b.md", "..", ".", "", std::string("n\0.md", 4), "/etc/passwd"}) {
        auto decoded = MobileMadeFiles::decode("{" + session + ",\"files\":[" + entry("kept.md") + "," + entry(bad) + "," +
                                               entry("also kept.md") + "]}");
        ASSERT_TRUE(decoded.has_value()) << bad;
        // The entries on both sides of the bad one survive in their order, so one bad name doesn't
        // cost the user the whole index.
        EXPECT_EQ(decoded->names(), (std::vector<std::string>{"kept.md", "also kept.md"})) << bad;
    }
}

TEST(MadeFileCards, StatusesLayoutsAndTexts) {
    using K = MadeFileCard::Status::Kind;
    MobileMadeFiles index(chat);
    auto a1 = written(index, "a.md", turn1);
    auto a2 = written(index, "a.md", turn2, t0 + 1s, "Tidier");
    auto edit = index.beginEdit(a1.fileID, t0 + 2s);
    index.finishEdit(*edit, 4, t0 + 2s);
    auto b = index.beginWrite("b.md", {}, std::nullopt, turn2, false, t0);
    index.failWrite(*b, "No room.");
    // Version 2 by the agent replaced version 1, which makes 1 an earlier version. The user's edit
    // to version 3 doesn't do the same to 2.
    EXPECT_EQ(index.card(a1.fileID, 1)->status.kind, K::earlierVersion);
    EXPECT_EQ(index.card(a1.fileID, 2)->status.kind, K::updated);  // the agent's newest keeps its status
    EXPECT_EQ(index.card(a1.fileID, 2)->detail(), "Updated \u00B7 Tidier");
    EXPECT_EQ(index.card(b->fileID, 1)->line(), "Couldn\u2019t write it. No room.");
    auto turnCards = index.cards(turn2);
    // The turn gets a card for version 2 of a.md and one for the failed b.md; the user's version 3
    // belongs to no card here.
    ASSERT_EQ(turnCards.size(), 2u);
    EXPECT_EQ(turnCards[0].version, 2);

    EXPECT_EQ(index.modelSummary(), "Files you made in this chat: a.md (3 versions, edited by the user since you wrote it), b.md (failed)");
    // Earlier versions are mentioned just for a file that has some; b.md has a single version, so
    // its question leaves them out.
    EXPECT_EQ(index.removeAsk(a1.fileID)->message, "It goes from this chat and from Library, with its earlier versions. A copy you saved to Files stays.");
    EXPECT_EQ(index.removeAsk(b->fileID)->message, "It goes from this chat and from Library. A copy you saved to Files stays.");

    auto cardOf = [](K kind) { return MadeFileCard{UUID::random(), "x.md", AttachmentFormat::markdown, 1, MadeFileCard::Status::of(kind), {}}; };
    struct Case { std::size_t live, rows; bool expanded; std::size_t cards, tiles; bool folded, canFold; };
    // Two live files show as full cards and four as tiles. Six tiles still fit; with seven, six
    // are shown and the rest folded until expanded. Earlier versions become rows and don't count
    // towards these limits, so two live files with one row stay cards.
    for (const auto& c : std::vector<Case>{{2, 1, false, 2, 0, false, false}, {4, 0, false, 0, 4, false, false},
                                           {6, 0, false, 0, 6, false, false}, {7, 0, false, 0, 6, true, false},
                                           {7, 0, true, 0, 7, false, true}}) {
        std::vector<MadeFileCard> all;
        for (std::size_t i = 0; i < c.live; ++i) all.push_back(cardOf(K::done));
        for (std::size_t i = 0; i < c.rows; ++i) all.push_back(cardOf(K::earlierVersion));
        MadeFileAnswerLayout layout(all, c.expanded);
        EXPECT_EQ(layout.rows.size(), c.rows);
        EXPECT_EQ(layout.cards.size(), c.cards) << c.live;
        EXPECT_EQ(layout.tiles.size(), c.tiles) << c.live;
        EXPECT_EQ(layout.isFolded, c.folded) << c.live;
        EXPECT_EQ(layout.canFold, c.canFold) << c.live;
    }
    EXPECT_EQ(cardOf(K::stopped).actions(false), (std::vector{MadeFileCard::Action::finish, MadeFileCard::Action::discard}));
    EXPECT_EQ(cardOf(K::done).detail(), "Made by Morvane");

    MadeFileUndo undo{chat, a1.fileID, "a.md", t0};
    // Half of the 8 seconds is left after 4. At 8 the window is over, so the keyboard shortcut is
    // no longer taken for this undo.
    EXPECT_DOUBLE_EQ(undo.fractionLeft(t0 + 4s), 0.5);
    EXPECT_FALSE(undo.takesCommandZ(chat, false, t0 + 8s));
    // Showing the same chat, or the removal that this undo belongs to, leaves it standing;
    // removing another file ends it.
    EXPECT_FALSE(undo.ends(MadeFileUndo::ChatShown{chat}));
    EXPECT_FALSE(undo.ends(MadeFileUndo::Removed{a1.fileID}));
    EXPECT_TRUE(undo.ends(MadeFileUndo::Removed{b->fileID}));
}

TEST(MadeFilesIndex, KeepingInPinnedAndFolderNames) {
    MobileMadeFiles index(chat);
    auto plan = written(index, "Plan.deck.md", turn1, t0);
    auto notes = written(index, "notes.md", turn1, t0 + 1s);
    auto failed = index.beginWrite("x.csv", {}, std::nullopt, turn1, false, t0);
    index.failWrite(*failed, "no");
    // Titles are shown without their endings, and the failed file isn't mentioned because it has
    // nothing to keep. With that file alone there is no line at all.
    EXPECT_EQ(index.keepLine({plan.fileID, notes.fileID, failed->fileID}), "notes and Plan stay in Pinned.");
    EXPECT_EQ(index.keepLine({failed->fileID}), std::nullopt);
    // The dialog names the files that go with the chat, so keeping just the notes lists the deck.
    // Once both usable files are kept it is the plain one, even though the failed file still goes.
    EXPECT_EQ(index.deleteDialog({notes.fileID}), (ChatDeleteDialog{std::vector<std::string>{"Plan.deck.md"}}));
    EXPECT_EQ(index.deleteDialog({plan.fileID, notes.fileID}), ChatDeleteDialog::plain());
    // The index's dialog is the one the texts are written for.
    EXPECT_EQ(index.deleteDialog({notes.fileID}).message(), "Plan.deck.md goes with it. Copies you saved to Files stay.");
    EXPECT_EQ(index.deleteDialog({plan.fileID, notes.fileID}).label(ChatDeleteDialog::Choice::delete_), "Delete chat");
    // Titles that are empty, made of dots or still the default fall back to a fixed name. Slashes
    // and colons become dashes, and 81 letters are cut to 79 plus the ellipsis, which makes 80.
    for (const auto& [title, folder] : std::vector<std::pair<std::string, std::string>>{
             {"...", "Morvane files"}, {"", "Morvane files"}, {"New chat", "Morvane files"}, {"a/b: c", "a-b- c"},
             {std::string(81, 'x'), std::string(79, 'x') + "\u2026"}})
        EXPECT_EQ(MobileMadeFiles::saveAllFolderName(title), folder) << title;
}
