#include <filesystem>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Artifacts/ArtifactUndoManager.h"
#include "MorvaneKit/Artifacts/PadArtifactSession.h"
#include "Tests/Support/RunTask.h"
#include "Tests/Support/ScratchFolder.h"

using namespace morvane;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

const UUID chat = *UUID::fromString("6A2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B");

struct Fixture {
    fs::path folder;
    std::shared_ptr<MacMadeFiles> store;
    UUID fileID;
    Date wall = floor<seconds>(system_clock::now());

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "morvane-session-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        store = MacMadeFiles::create(folder);
        fileID = agentWrite("a,b\n1,2\n", "First").write.fileID;
    }
    ~Fixture() { fs::remove_all(folder); }

    MacMadeFiles::WriteOutcome agentWrite(const std::string& bytes, std::string note) {
        auto outcome = test::runTask(store->write(chat, "Budget.csv", bytes, note, std::nullopt, {}, false, wall));
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(MacMadeFiles::WriteOutcome{});
    }
    MadeFile file() const { return *store->files(chat).file(fileID); }
    std::shared_ptr<PadArtifactSession> session() {
        auto s = std::make_shared<PadArtifactSession>(chat, fileID, ArtifactKind::sheet, "Budget.csv", store);
        s->clock = [this] { return wall; };
        return s;
    }
    std::string newest() const {
        MadeFile f = file();
        return readFile(folder / "morvane-made-files" / chat.string() / f.relativePath(f.versions.front())).value_or("(none)");
    }
};

ArtifactContent content(std::int64_t version, bool writing = false) { return {"Budget.csv", version, true, writing}; }

}  // namespace

TEST(ArtifactUndoManager, GroupsNamesAndRedoesWhatItUndid) {
    ArtifactUndoManager undo(2);
    std::vector<std::string> log;
    int closed = 0, undone = 0, redone = 0;
    undo.didCloseUndoGroup.connect([&] { ++closed; });
    undo.didUndo.connect([&] { ++undone; });
    undo.didRedo.connect([&] { ++redone; });
    std::function<void(std::string)> step = [&](std::string name) {
        undo.registerUndo([&, name] {
            log.push_back(name);
            step(name);  // the reverse step, as every restore registers one
        });
    };
    undo.beginUndoGrouping();
    step("a1");
    step("a2");
    undo.setActionName("A");
    undo.endUndoGrouping();
    step("b");
    undo.setActionName("B");
    step("c");
    undo.setActionName("C");
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(undo.undoCount(), 2u);  // the oldest group fell off at two levels
    EXPECT_EQ(undo.undoActionName(), "C");
    undo.undo();
    undo.undo();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(undo.redoActionName(), "B");
    undo.redo();
    EXPECT_EQ(undo.undoActionName(), "B");
    EXPECT_TRUE(undo.canRedo());
    step("d");
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undone, 2);
    EXPECT_EQ(redone, 1);
}

TEST(ArtifactSession, MergesEditsWithinTheWindowAndSavesAfterThePause) {
    Fixture f;
    auto session = f.session();
    EXPECT_FALSE(session->isEditable());
    session->edit("ignored", "Typing");
    EXPECT_EQ(session->text.peek(), "");
    session->load("a,b\n1,2\n", content(1));
    EXPECT_EQ(session->revision.peek(), 1);
    EXPECT_TRUE(session->isEditable());

    auto revision = f.store->revision();
    session->edit("a,b\n1,3\n", "Typing");
    f.wall += milliseconds(1000);
    session->edit("a,b\n1,4\n", "Typing");
    EXPECT_EQ(session->undoManager.undoCount(), 1u);
    f.wall += milliseconds(1300);
    session->edit("a,b\n1,5\n", "Typing");
    EXPECT_EQ(session->undoManager.undoCount(), 2u);
    EXPECT_EQ(session->revision.peek(), 1);  // the editor's own edits leave it alone

    EXPECT_EQ(f.store->revision(), revision);  // nothing saved until the pause is over
    ASSERT_TRUE(test::runUntil([&] { return f.store->revision() != revision; }));
    EXPECT_FALSE(session->isDirty());
    ASSERT_EQ(f.file().versions.size(), 2u);
    EXPECT_TRUE(f.file().versions.front().isYours());
    EXPECT_EQ(f.newest(), "a,b\n1,5\n");

    // An undo step saves too, rewriting the user's own newest version.
    session->undoManager.undo();
    EXPECT_EQ(session->text.peek(), "a,b\n1,4\n");
    EXPECT_EQ(session->revision.peek(), 2);
    session->flush();
    EXPECT_EQ(f.file().versions.size(), 2u);
    EXPECT_EQ(f.newest(), "a,b\n1,4\n");
    session->undoManager.redo();
    EXPECT_EQ(session->text.peek(), "a,b\n1,5\n");
}

TEST(ArtifactSession, AgentVersionsBecomeAnUndoableChange) {
    Fixture f;
    auto session = f.session();
    session->load("a,b\n1,2\n", content(1));
    session->edit("a,b\n1,2\nunsaved\n", "Typing");

    // The agent starts writing: the same version loads again, dropping the unsaved edit.
    session->load("a,b\n1,2\n", content(1, true));
    EXPECT_FALSE(session->isEditable());
    EXPECT_FALSE(session->hasPendingSave());
    EXPECT_EQ(session->text.peek(), "a,b\n1,2\n");
    EXPECT_EQ(session->change.peek(), std::nullopt);

    f.agentWrite("a,b\n1,2\n3,4\n", "Added a row");
    session->load("a,b\n1,2\n3,4\n", content(2));
    ASSERT_TRUE(session->change.peek());
    EXPECT_EQ(session->change.peek()->from, 1);
    EXPECT_EQ(session->change.peek()->to, 2);
    EXPECT_EQ(session->change.peek()->lines, (std::vector<ArtifactChange::Range>{{2, 3}}));
    EXPECT_EQ(session->change.peek()->summary, "Added a row");

    // Undoing the change drops the agent's version from the store.
    session->undoAgentChange();
    EXPECT_EQ(session->change.peek(), std::nullopt);
    EXPECT_EQ(f.file().versions.size(), 1u);
    session->load("a,b\n1,2\n", content(1));
    EXPECT_EQ(session->change.peek(), std::nullopt);
    EXPECT_EQ(session->text.peek(), "a,b\n1,2\n");

    // With nothing for the store to drop, one local undo step stands in.
    session->change = ArtifactChange{f.fileID, 0, 1, {{0, 1}}, std::nullopt};
    session->undoAgentChange();
    EXPECT_EQ(session->text.peek(), "a,b\n1,2\n3,4\n");
}

TEST(ArtifactSession, RegistryFindsOneSessionPerFileAndStore) {
    Fixture f;
    FileTabAddress address{FileTabAddress::Source::made, chat, f.fileID, std::nullopt};
    auto first = PadArtifactSession::forTab(address, ArtifactKind::sheet, "Budget.csv", f.store);
    auto again = PadArtifactSession::forTab(address, ArtifactKind::sheet, "Renamed.csv", f.store);
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->name.peek(), "Renamed.csv");
    EXPECT_EQ(PadArtifactSession::forTab(address, ArtifactKind::doc, "a.md", f.store), nullptr);
    address.source = FileTabAddress::Source::attached;
    EXPECT_EQ(PadArtifactSession::forTab(address, ArtifactKind::sheet, "Budget.csv", f.store), nullptr);
    EXPECT_EQ(first->fileURL(), f.folder / "morvane-made-files" / chat.string() / f.file().relativePath(f.file().versions.front()));

    first->ask();
    EXPECT_FALSE(first->isAsking.peek());
    first->selection = ArtifactSelection{ArtifactCellsPart{{0, 0}, {0, 0}}, "A2", "a\n1\n"};
    first->ask();
    EXPECT_TRUE(first->isAsking.peek());
}

// A damaged index may name a file with a path; that entry goes, the others stay, and no path
// made from it leaves the chat's folder.
TEST(ArtifactSession, AFileNamedWithAPathInTheIndexIsDroppedAndTheRestKept) {
    const test::ScratchFolder folderScratch("index");
    const fs::path& folder = folderScratch.folder;
    const fs::path chatFolder = folder / "morvane-made-files" / chat.string();
    MobileMadeFiles index(chat);
    const Date now = floor<seconds>(system_clock::now());
    std::vector<UUID> ids;
    for (const char* name : {"Good.csv", "Escape.csv", "Second.csv"}) {
        auto w = index.beginWrite(name, {}, std::nullopt, std::nullopt, false, now);
        index.finishWrite(*w, 4);
        ids.push_back(w->fileID);
    }
    std::string text = index.encoded();
    text.replace(text.find("Escape.csv"), 10, "../../../Escape.csv");
    ASSERT_TRUE(writeFileAtomically(chatFolder / "index.json", text));

    auto store = MacMadeFiles::create(folder);
    store->load(chat);
    const auto loaded = store->files(chat);
    EXPECT_EQ(loaded.files().size(), 2u);
    EXPECT_EQ(loaded.file(ids[1]), nullptr);
    EXPECT_TRUE(store->setAside().empty());
    for (UUID id : {ids[0], ids[2]}) {
        auto url = PadArtifactSession(chat, id, ArtifactKind::sheet, "x.csv", store).fileURL();
        ASSERT_TRUE(url.has_value());
        EXPECT_TRUE(url->string().starts_with(chatFolder.string() + "/")) << *url;
    }
    EXPECT_EQ(PadArtifactSession(chat, ids[1], ArtifactKind::sheet, "x.csv", store).fileURL(), std::nullopt);
    EXPECT_EQ(store->location(chat, "a/../../b.csv"), std::nullopt);
}
