/*
 * Tests the store that keeps files made in a chat, working on a real temporary folder. Each chat
 * has an index.json and a folder for each file, with its versions in v1, v2 and so on. A write is
 * noted in the index before its bytes are saved, and the outcome is noted afterwards. The tests
 * compare three things that must agree: the index in memory, the index on disk and the version
 * folders. They also count revisions to tell real changes from refused ones.
 */
#include <atomic>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Agent/MacMadeFiles.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {
// The ids are fixed and must parse, since the result is used unchecked. The two chats differ in
// their first digit alone.
const UUID chat = *UUID::fromString("3F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B");
const UUID otherChat = *UUID::fromString("4F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B");
const UUID turn = *UUID::fromString("5F2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B");

// Must be declared before the store in a test: locals are destroyed in reverse order, so the store
// is gone before its folder is deleted.
struct DataFolder {
    fs::path path;
    DataFolder() {
        // mkdtemp writes the final name over the six X's, so it needs a writable string of its
        // own.
        std::string pattern = (fs::temp_directory_path() / "morvane-made-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~DataFolder() { fs::remove_all(path); }
    fs::path chatFolder(UUID id = chat) const { return path / "morvane-made-files" / id.string(); }
    // A missing index gives a text that is no JSON, so a comparison fails clearly.
    std::string index(UUID id = chat) const { return readFile(chatFolder(id) / "index.json").value_or("(missing)"); }
};

// The time is cut to whole seconds, so that no fraction can make a decoded index differ from the
// one in memory. A run that times out is reported and gives a default outcome.
MacMadeFiles::WriteOutcome write(MacMadeFiles& store, const std::string& name, const std::string& bytes, UUID in = chat,
                                 Date now = floor<seconds>(system_clock::now())) {
    auto outcome = test::runTask(store.write(in, name, bytes, std::nullopt, turn, {}, false, now));
    EXPECT_TRUE(outcome.has_value());
    return outcome ? *outcome : MacMadeFiles::WriteOutcome{};
}
}  // namespace

TEST(MadeFilesStore, WritesSaveTheIndexFirstAndReportEachOutcome) {
    using K = MacMadeFiles::WriteOutcome::Kind;
    DataFolder folder;
    auto store = MacMadeFiles::create(folder.path);
    // Asking for a chat that was never stored gives an empty index, and doesn't add the chat to
    // the list.
    EXPECT_EQ(store->files(chat), MobileMadeFiles(chat));
    EXPECT_TRUE(store->chats().empty());

    std::atomic<bool> sawWriting{false};
    fs::path indexPath = folder.chatFolder() / "index.json";
    // Wraps the real writer to look at the disk just before the bytes are saved. The index must
    // already say "writing" by then, or a stop at this point would leave a file that no index
    // knows of.
    store->byteWriter = [&](const fs::path& target, const std::string& bytes) {
        sawWriting = readFile(indexPath).value_or("").find("\"writing\"") != std::string::npos;
        return MacMadeFiles::writeBytes(target, bytes);
    };
    auto made = write(*store, "notes.md", "# Notes\n");
    EXPECT_EQ(made.kind, K::written);
    EXPECT_TRUE(sawWriting);
    EXPECT_EQ(readFile(folder.chatFolder() / made.write.relativePath).value_or(""), "# Notes\n");
    EXPECT_EQ(store->revision(), 1);
    // What is on disk and what is in memory must be the same after a write.
    EXPECT_EQ(MobileMadeFiles::decode(folder.index()), store->files(chat));
    EXPECT_EQ(store->files(chat).file(made.write.fileID)->state(), MadeFileState::done);

    std::string before = folder.index();
    // This kind of file is not accepted. A refusal leaves no trace: the same revision, and an
    // index that is equal byte for byte.
    auto refused = write(*store, "sheet.xlsx", "x");
    EXPECT_EQ(refused.kind, K::refused);
    EXPECT_EQ(store->revision(), 1);
    EXPECT_EQ(folder.index(), before);

    // The writer returns an error code on failure and nothing on success, so this plays a full
    // disk.
    store->byteWriter = [](const fs::path&, const std::string&) { return std::optional(std::make_error_code(std::errc::no_space_on_device)); };
    auto full = write(*store, "notes.md", "more");
    EXPECT_EQ(full.kind, K::failed);
    EXPECT_EQ(full.reason, "There isn\u2019t enough space on this computer.");
    // Unlike a refusal, a failed write counts as a change, because the failed version is kept in
    // the index with a size of 0.
    EXPECT_EQ(store->revision(), 2);
    const auto index = store->files(chat);
    const auto* failed = index.file(made.write.fileID)->current();
    EXPECT_EQ(failed->state, MadeFileState::failed);
    EXPECT_EQ(failed->size, 0);
    EXPECT_EQ(MacMadeFiles::failureReason(std::make_error_code(std::errc::permission_denied)), "Permission denied.");
}

TEST(MadeFilesStore, LoadSettlesOnceAndSetsAnUnreadableIndexAside) {
    DataFolder folder;
    Date t0 = floor<seconds>(system_clock::now());
    {
        MobileMadeFiles index(chat);
        // A write that is begun and never finished is what a process leaves behind when it stops
        // halfway. Loading must turn it into stopped.
        auto writing = index.beginWrite("a.md", {}, std::nullopt, turn, false, t0);
        auto removed = index.beginWrite("b.md", {}, std::nullopt, turn, false, t0);
        index.finishWrite(*removed, 1);
        index.remove(removed->fileID, t0);
        // Plays a removal whose bytes were never deleted. Loading clears the folder but keeps the
        // record among the removed files.
        fs::create_directories(folder.chatFolder() / removed->fileID.string() / "v1");
        ASSERT_TRUE(writeFileAtomically(folder.chatFolder() / "index.json", index.encoded()));
        auto store = MacMadeFiles::create(folder.path);
        store->load(chat);
        auto loaded = store->files(chat);
        EXPECT_EQ(loaded.file(writing->fileID)->state(), MadeFileState::stopped);
        EXPECT_EQ(loaded.removed().size(), 1u);
        EXPECT_FALSE(fs::exists(folder.chatFolder() / removed->fileID.string()));
        EXPECT_EQ(MobileMadeFiles::decode(folder.index()), loaded);
        // Settling rewrites the index on disk, yet doesn't count as a revision.
        EXPECT_EQ(store->revision(), 0);
        fs::remove(folder.chatFolder() / "index.json");
        store->load(chat);  // cached: the disk is not read again
        EXPECT_EQ(store->files(chat), loaded);
    }
    // The file's id is a number and not a UUID, so the index can't be decoded even though it is
    // valid JSON.
    std::ofstream(folder.chatFolder() / "index.json") << "{\"sessionID\": \"" << chat.string() << "\", \"files\": [{\"id\": 1}]}";
    auto store = MacMadeFiles::create(folder.path);
    store->load(chat);
    EXPECT_TRUE(store->chats().empty());
    ASSERT_EQ(store->setAside().size(), 1u);
    // A new write starts a fresh index. The old text must survive it under its other name, so
    // nothing the user had is overwritten.
    write(*store, "c.md", "c");
    EXPECT_NE(readFile(store->setAside().front()).value_or("").find("\"id\": 1"), std::string::npos);
}

TEST(MadeFilesStore, RenameMovesEveryVersionOrNone) {
    DataFolder folder;
    auto store = MacMadeFiles::create(folder.path);
    auto first = write(*store, "old.md", "1");
    // Writing to the same name again adds version 2 to the same file.
    write(*store, "old.md", "2");
    const UUID file = first.write.fileID;
    const fs::path files = folder.chatFolder() / file.string();

    // The oldest version's target is taken by a folder, so the second move fails.
    fs::create_directories(files / "v1" / "new.md" / "x");
    // The newest version moves first and succeeds, then v1 can't replace a folder that isn't
    // empty. The first move has to be taken back, or the versions would carry two different names.
    EXPECT_FALSE(store->rename(chat, file, "new", {}));
    EXPECT_TRUE(fs::exists(files / "v2" / "old.md"));
    EXPECT_TRUE(fs::exists(files / "v1" / "old.md"));
    EXPECT_EQ(store->files(chat).file(file)->name, "old.md");
    // Two writes make two revisions; the failed rename adds none.
    EXPECT_EQ(store->revision(), 2);

    fs::remove_all(files / "v1");  // a version whose bytes are gone is skipped
    auto renamed = store->rename(chat, file, "new", {});
    ASSERT_TRUE(renamed);
    // The new name was given without an ending and keeps the old one.
    EXPECT_EQ(renamed->newName, "new.md");
    EXPECT_EQ(readFile(files / "v2" / "new.md").value_or(""), "2");
    EXPECT_EQ(store->revision(), 3);
    EXPECT_NE(folder.index().find("\"name\": \"new.md\""), std::string::npos);
}

TEST(MadeFilesStore, EditsRestoresAndUndo) {
    DataFolder folder;
    auto store = MacMadeFiles::create(folder.path);
    auto made = write(*store, "a.md", "agent");
    const UUID file = made.write.fileID;
    auto edit = store->saveEdit(chat, file, "mine", system_clock::now());
    // A second edit in a row overwrites version 2 and doesn't open a version 3.
    auto again = store->saveEdit(chat, file, "mine too", system_clock::now());
    ASSERT_TRUE(edit && again);
    EXPECT_EQ(edit->number, 2);
    EXPECT_EQ(again->number, 2);
    EXPECT_EQ(readFile(folder.chatFolder() / again->relativePath).value_or(""), "mine too");
    // The current version is the user's own edit, and there is no change by the agent to undo.
    EXPECT_FALSE(store->undoChange(chat, file));
    // Version 2 is already the current one, so there is nothing to restore.
    EXPECT_FALSE(store->restore(chat, file, 2, system_clock::now()));
    // Restoring copies the old bytes into a new version, number 3, and leaves version 1 in place.
    auto restored = store->restore(chat, file, 1, system_clock::now());
    ASSERT_TRUE(restored);
    EXPECT_EQ(readFile(folder.chatFolder() / restored->relativePath).value_or(""), "agent");
    write(*store, "a.md", "agent again");
    // The agent's last write was version 4, and undoing it deletes that folder.
    EXPECT_TRUE(store->undoChange(chat, file));
    EXPECT_FALSE(fs::exists(folder.chatFolder() / file.string() / "v4"));
    // Two writes, two edits, one restore and one undo make six; the two refused calls don't count.
    EXPECT_EQ(store->revision(), 6);
}

TEST(MadeFilesStore, RemovalsFinishOneAtATimeAndTheTimerPurgesAfterTheWindow) {
    DataFolder folder;
    auto store = MacMadeFiles::create(folder.path);
    auto a = write(*store, "a.md", "a").write.fileID;
    auto b = write(*store, "b.md", "b", otherChat).write.fileID;
    store->remove(a, chat, system_clock::now());
    // Removing marks the file at once but leaves its bytes on disk, so that it can still be
    // undone.
    EXPECT_TRUE(store->files(chat).file(a)->isRemoved());
    EXPECT_TRUE(fs::exists(folder.chatFolder() / a.string()));
    store->remove(a, chat, system_clock::now());  // the same file again: still pending
    EXPECT_EQ(store->undo()->fileID, a);

    // Another chat's removal finishes the pending one at once.
    const Date removedAt = system_clock::now() - 7800ms;
    store->remove(b, otherChat, removedAt);
    EXPECT_FALSE(fs::exists(folder.chatFolder() / a.string()));
    EXPECT_EQ(store->files(chat).removed().size(), 1u);
    EXPECT_NE(folder.index(chat).find("\"removed\": [\n    {"), std::string::npos);

    // Waits on the main loop, which the timer needs in order to fire.
    ASSERT_TRUE(test::runUntil([&] { return !store->undo(); }));
    EXPECT_GE(system_clock::now(), removedAt + 8s);
    EXPECT_FALSE(fs::exists(folder.chatFolder(otherChat) / b.string()));
    // The bytes are gone, but the record of the removed file stays in the index.
    EXPECT_EQ(store->files(otherChat).removed().size(), 1u);
}
