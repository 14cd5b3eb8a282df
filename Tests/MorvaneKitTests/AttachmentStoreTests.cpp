/*
 * Checks that attachments are copied into a layout of root, one folder per process and one folder
 * per stored item, and that clean-up stays inside that layout. Before each test the fixture points
 * the runtime directory at a new temporary folder, so the root is found there and nothing of the
 * user's is touched; afterwards both are undone. The tests store files, folders or bytes and then
 * look at the disk directly. Clearing leftovers is tried on a separate root, with a made-up
 * process number and a given test for which processes are running.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Attachments/MacAttachmentFiles.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as empty, so a lost copy shows up as a mismatch in the
// comparison.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes are there for the next call; the parent folder must already exist.
void write(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

// A runtime folder of the test's own, so the store's root lies inside it.
struct AttachmentStore : ::testing::Test {
    fs::path base;
    void SetUp() override {
        char pattern[] = "/tmp/morvane-store-XXXXXX";
        base = g_mkdtemp(pattern);
        setenv("XDG_RUNTIME_DIR", (base / "run").c_str(), 1);
        fs::create_directories(base / "run");
    }
    void TearDown() override {
        unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(base);
    }
};

TEST_F(AttachmentStore, SameNamesGetFoldersOfTheirOwnInAPrivateRoot) {
    write(base / "report.pdf", "one");
    auto first = MacAttachmentFiles::store(base / "report.pdf");
    // Changing the original between the two calls shows that the first result is a copy of its own
    // and doesn't follow the source.
    write(base / "report.pdf", "two");
    auto second = MacAttachmentFiles::store(base / "report.pdf");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->filename(), "report.pdf");
    EXPECT_EQ(second->filename(), "report.pdf");
    EXPECT_NE(first->parent_path(), second->parent_path());
    // Two levels up, past the item's own folder, lies the folder of this process.
    EXPECT_EQ(first->parent_path().parent_path(), MacAttachmentFiles::folder());
    EXPECT_EQ(readAll(*first), "one");
    EXPECT_EQ(readAll(*second), "two");
    struct stat info {};
    ASSERT_EQ(::stat(MacAttachmentFiles::root().c_str(), &info), 0);
    // The mask drops the file-type bits that st_mode also holds, leaving 0700: entry for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    fs::create_directories(base / "trip" / "day1");
    write(base / "trip" / "day1" / "notes.md", "walk");
    // The second argument names the copy, and a folder is copied with everything below it.
    auto copied = MacAttachmentFiles::store(base / "trip", "Trip");
    ASSERT_TRUE(copied);
    EXPECT_EQ(readAll(*copied / "day1" / "notes.md"), "walk");

    // A stored copy is never a program, whatever the original was.
    write(base / "run.sh", "#!/bin/sh\n");
    fs::create_directories(base / "kit");
    write(base / "kit" / "tool", "x");
    // The originals are made executable on purpose, so a copy that kept their mode would be
    // caught.
    for (const auto& p : {base / "run.sh", base / "kit" / "tool"}) fs::permissions(p, fs::perms::owner_all);
    auto script = MacAttachmentFiles::store(base / "run.sh");
    auto kit = MacAttachmentFiles::store(base / "kit");
    ASSERT_TRUE(script && kit);
    // Looks at the files and not at the copied folder, which needs its execute bit to be entered.
    for (const auto& p : {*script, *kit / "tool"}) EXPECT_EQ(fs::status(p).permissions() & fs::perms::owner_exec, fs::perms::none) << p;
}

TEST_F(AttachmentStore, BytesAreWrittenOnlyUnderAPlainName) {
    for (const std::string bad : {"", ".", "..", "../escape.md", "a/b.md"})
        EXPECT_FALSE(MacAttachmentFiles::store(std::string_view("x"), bad)) << bad;
    EXPECT_FALSE(fs::exists(MacAttachmentFiles::root().parent_path() / "escape.md"));
    auto page = MacAttachmentFiles::store(std::string_view("# Title\n"), "Quarterly results.md");
    ASSERT_TRUE(page);
    EXPECT_EQ(readAll(*page), "# Title\n");
    // One entry means that writing left no temporary file beside the page.
    EXPECT_EQ(std::distance(fs::directory_iterator(page->parent_path()), fs::directory_iterator()), 1);
}

TEST_F(AttachmentStore, RemoveDeletesOnlyAFileFolderOfThisProcess) {
    auto stored = MacAttachmentFiles::store(std::string_view("x"), "a.txt");
    ASSERT_TRUE(stored);
    // A sibling whose name starts with our process number, and a kept file elsewhere.
    const fs::path sibling = MacAttachmentFiles::root() / (MacAttachmentFiles::folder().filename().string() + "4") /
                             UUID::random().string();
    fs::create_directories(sibling);
    write(sibling / "a.txt", "other");
    const fs::path kept = base / "files" / UUID::random().string();
    fs::create_directories(kept);
    write(kept / "a.txt", "kept");
    // A file folder that is a link to a folder outside.
    const fs::path linked = MacAttachmentFiles::folder() / UUID::random().string();
    fs::create_directory_symlink(kept, linked);

    MacAttachmentFiles::remove(std::nullopt);
    MacAttachmentFiles::remove(sibling / "a.txt");
    MacAttachmentFiles::remove(kept / "a.txt");
    MacAttachmentFiles::remove(linked / "a.txt");
    // Without its dots this path is a file directly in the process folder, so deleting its parent
    // would take every stored item with it.
    MacAttachmentFiles::remove(MacAttachmentFiles::folder() / "sub" / ".." / "a.txt");
    EXPECT_TRUE(fs::exists(sibling / "a.txt"));
    EXPECT_TRUE(fs::exists(kept / "a.txt"));
    EXPECT_TRUE(fs::exists(MacAttachmentFiles::folder()));

    MacAttachmentFiles::remove(*stored);
    // remove is given the file but deletes the folder around it, leaving the process folder for
    // the other items.
    EXPECT_FALSE(fs::exists(stored->parent_path()));
    EXPECT_TRUE(fs::exists(MacAttachmentFiles::folder()));
}

TEST_F(AttachmentStore, LeftoversOfGoneProcessesAndOurOwnNumberGo) {
    const fs::path root = base / "root";
    // Of the numbers, 456 is reported as running and 999 is passed as our own. "abc", "0" and "-7"
    // are no process numbers and must be left alone. Each folder has something in it, so removal
    // has to work on full folders.
    for (const char* name : {"123", "456", "abc", "0", "-7", "999"}) fs::create_directories(root / name / "X");
    fs::create_directories(base / "outside");
    write(base / "outside" / "keep.txt", "k");
    // Process 321 is gone, so the link is deleted, but its target must keep its contents.
    fs::create_directory_symlink(base / "outside", root / "321");
    // Our own number is cleared although we are running: process numbers are reused, so at this
    // point such a folder belongs to an earlier process.
    MacAttachmentFiles::clearLeftovers(root, 999, [](std::int32_t pid) { return pid == 456; });
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(root)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"456", "abc", "0", "-7"}));
    EXPECT_TRUE(fs::exists(base / "outside" / "keep.txt"));
    // A root that doesn't exist yet is nothing to clear and must not throw.
    MacAttachmentFiles::clearLeftovers(base / "missing", 1, [](std::int32_t) { return false; });

    EXPECT_TRUE(MacAttachmentFiles::isRunning(static_cast<std::int32_t>(::getpid())));
    EXPECT_TRUE(MacAttachmentFiles::isRunning(1));  // another user's process counts as running
}

TEST_F(AttachmentStore, TypeIdentifiersStartWithTheFilesOwn) {
    write(base / "paper.pdf", "%PDF-1.4\n");
    auto pdf = MacAttachmentFiles::typeIdentifiers(base / "paper.pdf");
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pdf.front(), "com.adobe.pdf");
    // The file's own type comes first and stays out of the sorting, so the order is checked from
    // the second entry. The assertion above keeps begin() + 1 within the list.
    EXPECT_TRUE(std::is_sorted(pdf.begin() + 1, pdf.end()));
    write(base / "blob.qqq9", std::string("\x01\x02\x03\xff", 4));
    EXPECT_TRUE(MacAttachmentFiles::typeIdentifiers(base / "blob.qqq9").empty());
}

}  // namespace
}  // namespace morvane
