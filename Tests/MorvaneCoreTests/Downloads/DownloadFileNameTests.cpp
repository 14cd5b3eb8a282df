/*
 * Checks where downloads are saved and under which name, from the stored folder setting to the
 * finished file on disk. A suggested name is first sanitized, then numbered until it is free, and
 * then either created directly or created as a partial file that moves to its final name when the
 * data is complete. Tests of the pure steps pass in a function that says which paths exist, while
 * the others work in a scratch folder and read the results back. The functions that make a file
 * hand over an open descriptor, which the test must close.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include <glib.h>
#include <unistd.h>

#include "MorvaneCore/Downloads/DownloadFileName.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Json.h"

using namespace morvane;

namespace {

TEST(DownloadLocation, RelativeFoldersAreDroppedAndTheDownloadsFolderStandsIn) {
    // A relative folder does not make the record unreadable: it is read as no folder, and the
    // absolute lastSaveFolder beside it survives. A value of the wrong JSON type, as in the two
    // decodes further down, fails the whole record instead.
    auto read = decodeJson<DownloadLocation>(R"({"folder":"downloads/x","lastSaveFolder":"/home/me/Saved"})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->folder, std::nullopt);
    EXPECT_FALSE(read->askWhereToSave);
    const URL downloads = URL::fileURL("/home/me/Downloads", true);
    // These two stand in for the disk, so the folders named here need not exist on the machine
    // running the test.
    const PathExists all = [](const std::string&) { return true; };
    const PathExists none = [](const std::string&) { return false; };
    EXPECT_EQ(DownloadFolder::folderURL(*read, downloads, all), downloads);
    // The save panel prefers the folder last saved to, as long as it exists, and otherwise falls
    // back to the folder downloads go to.
    EXPECT_EQ(DownloadFolder::savePanelFolder(*read, downloads, all), URL::fileURL("/home/me/Saved", true));
    EXPECT_EQ(DownloadFolder::savePanelFolder(*read, downloads, none), downloads);
    // Without a lastSaveFolder the key is left out of the JSON altogether, not written as null.
    const DownloadLocation chosen{"/data/in", false, std::nullopt};
    EXPECT_EQ(Json(chosen).dump(), R"({"askWhereToSave":false,"folder":"/data/in"})");
    EXPECT_EQ(DownloadFolder::folderURL(chosen, downloads, all).string(), "file:///data/in/");
    EXPECT_EQ(DownloadFolder::savePanelFolder(chosen, downloads, all).string(), "file:///data/in/");
    // A chosen folder that has disappeared, such as one on an unmounted disk, must not make
    // downloads fail, so the downloads folder replaces it.
    EXPECT_EQ(DownloadFolder::folderURL(chosen, downloads, none), downloads);
    EXPECT_FALSE(decodeJson<DownloadLocation>(R"({"folder":3})"));
    EXPECT_FALSE(decodeJson<DownloadLocation>(R"({"askWhereToSave":"yes"})"));
    EXPECT_EQ(DownloadFolder::key(std::nullopt), "Default");
    // The key is the upper-case form whatever the case of the input, so one profile cannot end up
    // with two entries.
    const UUID id = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    EXPECT_EQ(DownloadFolder::key(id), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
}

TEST(DownloadFileName, SanitizedNames) {
    struct Case {
        std::string suggested, expected;
    };
    // Slashes become dashes and leading dots are dropped, and "download" replaces a name with
    // nothing left. A short name keeps its leading space, while one long enough to be cut loses
    // its outer spaces: 150 spaces and 100 letters leave all 100 letters. U+0085 and U+009F are
    // removed as control characters, but U+00A0, just above that range, stays. The names with a
    // NUL are built with an explicit length, since a plain literal would end at the NUL.
    for (const auto& c : std::vector<Case>{{"a/b:c.txt", "a-b-c.txt"}, {"..profile", "profile"}, {"...", "download"}, {"", "download"},
                                           {"  \t", "download"},     {" lead.txt", " lead.txt"}, {".. x ", " x "},
                                           // Control characters go, before the leading dots are judged.
                                           {std::string("a\0b.txt", 7), "ab.txt"}, {"re\nport\r.pdf", "report.pdf"},
                                           {"\x01..hidden\x7f", "hidden"},         {"a\u0085b\u009F", "ab"},
                                           {"\u00C2\u00A0x", "\u00C2\u00A0x"},  {std::string("\0\0", 2), "download"},
                                           // A name past the cut is judged by what the cut keeps, its spaces gone.
                                           {std::string(201, ' ') + "x", "x"}, {std::string(300, ' '), "download"},
                                           {std::string(250, ' ') + "report.pdf\t ", "report.pdf"},
                                           {std::string(150, ' ') + std::string(100, 'a'), std::string(100, 'a')},
                                           // ...and what the spaces hid is no hidden file either.
                                           {std::string(201, ' ') + ".bashrc", "bashrc"},
                                           {std::string(201, ' ') + ". .. x.txt", "x.txt"},
                                           {std::string(201, ' ') + "...", "download"}}) {
        EXPECT_EQ(DownloadFileName::sanitized(c.suggested), c.expected) << c.suggested;
    }
}

TEST(DownloadFileName, UniqueNumbersBeforeTheLastExtension) {
    const URL folder = URL::fileURL("/d", true);
    // The set plays the part of the folder's contents, so nothing is read from disk here.
    const std::set<std::string> taken{"/d/report.pdf", "/d/report (1).pdf", "/d/archive.tar.gz", "/d/README", "/d/2024-05-01.png"};
    const PathExists exists = [&](const std::string& p) { return taken.contains(p); };
    struct Case {
        std::string suggested, expected;
    };
    // The search starts at 1 and takes the first gap: report.pdf and report (1).pdf are taken, so
    // 2 it is. The name is sanitized before the lookup, which is why 2024/05/01.png collides with
    // 2024-05-01.png. A percent sequence is kept as literal text and not decoded into a space.
    for (const auto& c : std::vector<Case>{{"report.pdf", "/d/report (2).pdf"},
                                           {"archive.tar.gz", "/d/archive.tar (1).gz"},
                                           {"README", "/d/README (1)"},
                                           {"free name.txt", "/d/free name.txt"},
                                           {"2024/05/01.png", "/d/2024-05-01 (1).png"},
                                           {"a%20b.txt", "/d/a%20b.txt"}}) {
        EXPECT_EQ(DownloadFileName::unique(c.suggested, folder, exists).path(), c.expected) << c.suggested;
    }
}

// Owns a new folder under /tmp and removes it with its contents when the test leaves its scope,
// also after a failed ASSERT, which returns early.
struct Scratch {
    std::string folder;
    Scratch() {
        // g_mkdtemp overwrites the X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/morvane-downloads-XXXXXX";
        folder = g_mkdtemp(pattern);
    }
    ~Scratch() { std::filesystem::remove_all(folder); }
};

// A suggested name that is not UTF-8 is saved with U+FFFD for each broken sequence, in the folder
// asked, never with its bytes escaped.
TEST(DownloadFileName, BrokenBytesBecomeReplacementCharacters) {
    Scratch scratch;
    struct Case {
        std::string suggested, expected;
    };
    // A sequence cut short gives one replacement, as with e2 82, but c0 af gives two because
    // neither byte can begin or continue a valid character. The lone byte 85 is broken input and
    // is replaced, unlike the properly encoded U+0085, which is dropped as a control character.
    // The first literal is split because a hex escape takes in every hex digit that follows, and
    // the b would become part of it.
    for (const auto& c : std::vector<Case>{{"a\xd0\x32" "b.txt", "a\uFFFD" "2b.txt"},
                                           {"caf\xe9.txt", "caf\uFFFD.txt"},
                                           {"\xff\xfe.txt", "\uFFFD\uFFFD.txt"},
                                           {"cut\xe2\x82.pdf", "cut\uFFFD.pdf"},
                                           {"end\xc2", "end\uFFFD"},
                                           {"..\x80", "\uFFFD"},
                                           {"a/\xf0\x9f/b", "a-\uFFFD-b"},
                                           {"over\xc0\xaf.txt", "over\uFFFD\uFFFD.txt"},
                                           {"\x01\x85x", "\uFFFDx"},
                                           {"ok \u00e9\U0001F600.txt", "ok \u00e9\U0001F600.txt"}}) {
        EXPECT_EQ(DownloadFileName::sanitized(c.suggested), c.expected) << c.expected;
        EXPECT_EQ(DownloadFileName::unique(c.suggested, URL::fileURL("/d", true), [](const std::string&) { return false; }).path(),
                  "/d/" + c.expected)
            << c.expected;
        // The same name is then really created, to show that the file on disk has the bytes that
        // sanitized promised.
        auto made = DownloadFileName::create(c.suggested, scratch.folder);
        ASSERT_TRUE(made) << made.error();
        ::close(made->descriptor);
        EXPECT_EQ(made->path, scratch.folder + "/" + c.expected);
        EXPECT_TRUE(std::filesystem::exists(made->path)) << c.expected;
    }
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.folder)) names.insert(entry.path().filename().string());
    // The ten rows expect ten different names, so exactly ten files shows that none was numbered,
    // merged with another or left behind as an extra.
    EXPECT_EQ(names.size(), 10u);
    for (const auto& name : names) EXPECT_TRUE(g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) << name;
}

// A page can suggest a name longer than a file system takes: it is cut at a character's start,
// keeps its extension, and is still made, numbered and moved into place.
TEST(DownloadFileName, ALongNameIsCutSoTheFileCanBeMade) {
    Scratch scratch;
    // 120 rounds of 7 bytes make 840 bytes, far over the limit, and the mix of 1, 2 and 4 byte
    // characters makes it likely that a cut at a fixed byte falls inside one.
    std::string longStem;
    for (int i = 0; i < 120; ++i) longStem += "\u00e9t\U0001F600";  // 7 bytes each
    struct Case {
        std::string suggested, extension;
    };
    // Only the last extension is kept, so .tar.gz keeps .gz. In the last row everything after "x."
    // would be an extension of 840 bytes, too long to keep, so the name is cut like any other and
    // no ending is expected.
    for (const auto& c : std::vector<Case>{{longStem + ".pdf", ".pdf"},
                                           {longStem, ""},
                                           {std::string(300, 'a') + ".tar.gz", ".gz"},
                                           {"x." + longStem, ""}}) {
        const std::string name = DownloadFileName::sanitized(c.suggested);
        EXPECT_LE(name.size(), DownloadFileName::maxNameBytes);
        // The lower bound stops the cut from throwing away more than it must: stepping back to a
        // character's start costs at most 3 bytes.
        EXPECT_GT(name.size(), DownloadFileName::maxNameBytes - 8);
        EXPECT_TRUE(g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr));
        EXPECT_TRUE(name.ends_with(c.extension)) << name;
        // The first round leaves its finished file behind, so the second has to add a number, and
        // the longer name must still fit the file system together with the .part ending.
        for (int round = 0; round < 2; ++round) {
            auto partial = DownloadFileName::createPartial(c.suggested, scratch.folder);
            ASSERT_TRUE(partial) << partial.error();
            ::close(partial->descriptor);
            auto moved = DownloadFileName::moveIntoPlace(*partial, c.suggested, scratch.folder);
            ASSERT_TRUE(moved) << moved.error();
            EXPECT_TRUE(std::filesystem::exists(*moved));
        }
    }
    // A folder the system cannot look into gives its reason, not a search for a free name without end.
    for (const std::string& folder : {scratch.folder + "/" + std::string(300, 'd'), scratch.folder + "/" + std::string(300, 'd') + "/x"}) {
        auto made = DownloadFileName::create("a.txt", folder);
        ASSERT_FALSE(made);
        EXPECT_NE(made.error().find(std::strerror(ENAMETOOLONG)), std::string::npos) << made.error();
        auto partial = DownloadFileName::createPartial("a.txt", folder);
        ASSERT_FALSE(partial);
    }
}

TEST(DownloadFileName, CreateTakesTheNextNameWhenAnotherWriterGotThereFirst) {
    Scratch scratch;
    const std::string first = scratch.folder + "/report.pdf";
    ASSERT_TRUE(writeFileAtomically(first, "theirs"));
    // The look says the name is free (the other writer created it just after), so the create must refuse it.
    auto made = DownloadFileName::create("report.pdf", scratch.folder, [](const std::string&) { return false; });
    ASSERT_TRUE(made) << made.error();
    // The refusal leads to the next number, not to an error, although the lookup passed in calls
    // every name free.
    EXPECT_EQ(made->path, scratch.folder + "/report (1).pdf");
    ASSERT_EQ(::write(made->descriptor, "ours", 4), 4);
    ::close(made->descriptor);
    // Both contents are read back to show that the descriptor belongs to the new file and that the
    // other writer's file was not truncated.
    EXPECT_EQ(*readFile(first), "theirs");
    EXPECT_EQ(*readFile(made->path), "ours");
    auto again = DownloadFileName::create("report.pdf", scratch.folder);
    ASSERT_TRUE(again);
    // Without a lookup of its own the call goes by the real folder, where the plain name and
    // number 1 now exist.
    EXPECT_EQ(again->path, scratch.folder + "/report (2).pdf");
    ::close(again->descriptor);
    // The path handed back is the file made, a NUL in the suggestion notwithstanding.
    auto nul = DownloadFileName::create(std::string("cut\0here.txt", 12), scratch.folder);
    ASSERT_TRUE(nul) << nul.error();
    ::close(nul->descriptor);
    EXPECT_EQ(nul->path, scratch.folder + "/cuthere.txt");
    EXPECT_TRUE(std::filesystem::exists(nul->path));
    auto nowhere = DownloadFileName::create("a.txt", scratch.folder + "/missing");
    ASSERT_FALSE(nowhere);
    // The error names the path that was tried, so a missing folder can be recognised from the
    // message.
    EXPECT_NE(nowhere.error().find("missing/a.txt"), std::string::npos) << nowhere.error();
}

// The partial file keeps the final name free in both forms, and the whole file moves in under it,
// or under the next free name when another file took it meanwhile, never over anything.
TEST(DownloadFileName, APartialFileMovesInUnderAFreeNameAndReplacesNothing) {
    Scratch scratch;
    const std::string& folder = scratch.folder;
    ASSERT_TRUE(writeFileAtomically(folder + "/cut.bin", "mine"));
    // Only the .part form of number 1 exists. It still rules that number out, because another
    // download is going to move its file there.
    ASSERT_TRUE(writeFileAtomically(folder + "/cut (1).bin.part", "another download's"));
    auto partial = DownloadFileName::createPartial("cut.bin", folder);
    ASSERT_TRUE(partial) << partial.error();
    EXPECT_EQ(partial->finalPath, folder + "/cut (2).bin");
    EXPECT_EQ(partial->partialPath, folder + "/cut (2).bin.part");
    ASSERT_EQ(::write(partial->descriptor, "whole", 5), 5);
    ::close(partial->descriptor);
    // Someone takes the final name while the download runs.
    ASSERT_TRUE(writeFileAtomically(folder + "/cut (2).bin", "theirs"));
    auto moved = DownloadFileName::moveIntoPlace(*partial, "cut.bin", folder);
    ASSERT_TRUE(moved) << moved.error();
    // The final name chosen at the start is only a plan: the number is worked out again at the
    // move, and with 2 taken in the meantime the file lands on 3.
    EXPECT_EQ(*moved, folder + "/cut (3).bin");
    EXPECT_EQ(*readFile(*moved), "whole");
    EXPECT_EQ(*readFile(folder + "/cut.bin"), "mine");
    EXPECT_EQ(*readFile(folder + "/cut (2).bin"), "theirs");
    EXPECT_EQ(*readFile(folder + "/cut (1).bin.part"), "another download's");
    // The data was moved and not copied, so no .part file stays behind to block a number for later
    // downloads.
    EXPECT_FALSE(std::filesystem::exists(partial->partialPath));

    auto plain = DownloadFileName::createPartial("notes.txt", folder);
    ASSERT_TRUE(plain);
    ::close(plain->descriptor);
    EXPECT_EQ(*DownloadFileName::moveIntoPlace(*plain, "notes.txt", folder), folder + "/notes.txt");
    // Moving the same partial twice must report an error and not hand back a path, since
    // /notes.txt from the first move exists and could be mistaken for a success.
    auto gone = DownloadFileName::moveIntoPlace(*plain, "notes.txt", folder);  // the partial file is no more
    ASSERT_FALSE(gone);
    EXPECT_NE(gone.error().find("notes"), std::string::npos) << gone.error();
    EXPECT_FALSE(DownloadFileName::createPartial("a.txt", folder + "/missing"));
}

}  // namespace
