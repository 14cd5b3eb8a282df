#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Artifacts/SheetEditorModel.h"
#include "Tests/Support/RunTask.h"

using namespace morvane;
using namespace std::chrono;
namespace fs = std::filesystem;
using Point = SheetEditorModel::Point;
using Move = SheetEditorModel::Move;

namespace {

const UUID chat = *UUID::fromString("7B2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B");

struct Editor {
    fs::path folder;
    std::shared_ptr<MacMadeFiles> store;
    std::shared_ptr<PadArtifactSession> session;
    std::unique_ptr<SheetEditorModel> model;

    explicit Editor(const std::string& text, bool editable = true) {
        std::string pattern = (fs::temp_directory_path() / "morvane-sheet-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        store = MacMadeFiles::create(folder);
        auto made = test::runTask(store->write(chat, "Budget.csv", text, std::nullopt, std::nullopt, {}, false, system_clock::now()));
        session = std::make_shared<PadArtifactSession>(chat, made->write.fileID, ArtifactKind::sheet, "Budget.csv", store);
        // Two seconds between edits, so every command is an undo step of its own.
        session->clock = [t = system_clock::now()]() mutable { return t += seconds(2); };
        session->load(text, {"Budget.csv", 1, true, !editable});
        model = std::make_unique<SheetEditorModel>(session);
        model->show();
        SheetEditorModel::exportRoot() = folder / "tmp";
    }
    ~Editor() { fs::remove_all(folder); }
    std::string text() const { return session->text.peek(); }
    std::string lastAction() const { return session->undoManager.undoActionName(); }
};

}  // namespace

TEST(SheetEditor, TypingOpensTheFieldAndReturnCommitsDown) {
    Editor e("a,b\n1,2\n3,4\n");
    e.model->tap({0, 1}, false);
    EXPECT_EQ(e.model->stripLabel(), "B2");
    EXPECT_EQ(e.model->stripValue(), "2");
    EXPECT_TRUE(e.model->key(SheetKey::typed("7")));
    ASSERT_EQ(e.model->editing, (Point{0, 1}));
    EXPECT_EQ(e.model->draft, "7");
    EXPECT_EQ(e.model->stripValue(), "7");
    e.model->commit(e.model->editID, Move::down);
    EXPECT_EQ(e.text(), "a,b\n1,7\n3,4\n");
    EXPECT_EQ(e.lastAction(), "Typing");
    EXPECT_EQ(e.model->anchor, (Point{1, 1}));
    EXPECT_EQ(e.session->selection.peek()->label, "B3");

    // Return on the last row and Tab in the last column stay put; nothing grows.
    e.model->key(SheetKey::of(SheetKey::Kind::enter));
    e.model->commit(e.model->editID, Move::down);
    EXPECT_EQ(e.model->anchor, (Point{1, 1}));
    e.model->key(SheetKey::of(SheetKey::Kind::enter));
    e.model->commit(e.model->editID, Move::right);
    EXPECT_EQ(e.model->anchor, (Point{1, 1}));
    e.model->tap({1, 0}, false);
    e.model->tap({1, 0}, false);  // a second click on the selected cell opens it
    ASSERT_TRUE(e.model->editing);
    e.model->commit(e.model->editID, Move::left);
    EXPECT_EQ(e.model->anchor, (Point{1, 0}));
    EXPECT_EQ(e.text(), "a,b\n1,7\n3,4\n");  // unchanged values send nothing
    EXPECT_EQ(e.session->undoManager.undoCount(), 1u);
}

TEST(SheetEditor, LateCommitsAndCancelsChangeNothing) {
    Editor e("a,b\n1,2\n");
    e.model->tap({0, 0}, false);
    e.model->key(SheetKey::typed("x"));
    std::int64_t first = e.model->editID;
    e.model->tap({0, 1}, false);  // commits the open field first
    EXPECT_EQ(e.text(), "a,b\nx,2\n");
    e.model->commit(first, Move::stay);
    e.model->key(SheetKey::typed("y"));
    e.model->cancel(first);
    EXPECT_TRUE(e.model->editing);
    auto focus = e.model->keyFocus;
    e.model->cancel(e.model->editID);
    EXPECT_FALSE(e.model->editing);
    EXPECT_EQ(e.model->keyFocus, focus + 1);
    EXPECT_EQ(e.text(), "a,b\nx,2\n");

    // Keys with a row selected go on to the platform.
    e.model->selectRow(0, false);
    EXPECT_FALSE(e.model->key(SheetKey::typed("z")));
    EXPECT_EQ(e.model->stripLabel(), "Row 2");
    EXPECT_EQ(e.model->stripValue(), "");
}

TEST(SheetEditor, SelectsRangesColumnsAndRowsWithShift) {
    Editor e("a,b,c,d\n1,2,3,4\n5,6,7,8\n9,10,11,12\n");
    e.model->tap({0, 1}, false);
    e.model->tap({2, 3}, true);
    EXPECT_EQ(e.model->selection, SheetSelection::cells({0, 2}, {1, 3}));
    EXPECT_EQ(e.model->stripLabel(), "B2");
    EXPECT_EQ(e.model->footerText(), "Sum 63 \u00B7 9 cells");

    e.model->selectColumn(2, true);  // not a column selection yet: one column
    EXPECT_EQ(e.model->selection, SheetSelection::columns({2, 2}));
    e.model->selectColumn(0, true);
    EXPECT_EQ(e.model->selection, SheetSelection::columns({0, 2}));
    EXPECT_EQ(e.model->stripLabel(), "Columns A to C");
    e.model->selectRow(2, false);
    e.model->selectRow(0, true);
    EXPECT_EQ(e.model->selection, SheetSelection::rows({0, 2}));
    EXPECT_EQ(e.model->stripLabel(), "Rows 2 to 4");

    // Drags map through the fixed geometry and stop at the grid's edges.
    e.model->drag(60, 60, 10000, 10000);
    EXPECT_EQ(e.model->selection, SheetSelection::cells({0, 2}, {0, 3}));
    e.model->drag(60, 60, 0, -50);
    EXPECT_EQ(e.model->selection, SheetSelection::cell(0, 0));
    e.model->dragEnded();
    EXPECT_FALSE(e.model->dragStart);
    EXPECT_EQ(e.model->point(44 + 95, 54 + 32 * 2.5), (Point{2, 0}));
    EXPECT_EQ(e.model->point(44 + 97, 54), (Point{0, 1}));
}

TEST(SheetEditor, MenuCommandsSendNamedSteps) {
    Editor e("a,b\n2,x\n1,y\n");
    e.model->sort(0, true);
    EXPECT_EQ(e.text(), "a,b\n1,y\n2,x\n");
    EXPECT_EQ(e.lastAction(), "Sort");
    e.model->insertColumn(2);
    EXPECT_EQ(e.text(), "a,b,New column\n1,y\n2,x\n");
    EXPECT_EQ(e.lastAction(), "Add Column");
    ASSERT_EQ(e.model->editing, (Point{-1, 2}));
    EXPECT_TRUE(e.model->editSelectsAll);
    EXPECT_EQ(e.model->stripLabel(), "C1");
    e.model->draft = "c";
    e.model->commit(e.model->editID, Move::down);
    EXPECT_EQ(e.text(), "a,b,c\n1,y\n2,x\n");
    EXPECT_EQ(e.model->anchor, (Point{0, 2}));
    e.model->deleteColumn(2);
    EXPECT_EQ(e.text(), "a,b\n1,y\n2,x\n");
    e.model->addRow();
    EXPECT_EQ(e.text(), "a,b\n1,y\n2,x\n,\n");
    EXPECT_EQ(e.model->anchor, (Point{2, 1}));
    e.model->deleteRow(2);
    e.model->deleteRow(1);
    e.model->deleteRow(0);
    EXPECT_EQ(e.text(), "a,b\n");
    EXPECT_FALSE(e.model->selection);
    EXPECT_FALSE(e.model->anchor);
    auto steps = e.session->undoManager.undoCount();
    e.model->sort(0, false);
    EXPECT_EQ(e.session->undoManager.undoCount(), steps);
}

TEST(SheetEditor, ReadOnlyWhileTheAgentWrites) {
    Editor e("a\n1\n2\n", false);
    e.model->tap({0, 0}, false);
    e.model->tap({0, 0}, false);
    EXPECT_FALSE(e.model->editing);
    EXPECT_EQ(e.model->selection, SheetSelection::cell(0, 0));
    EXPECT_FALSE(e.model->key(SheetKey::of(SheetKey::Kind::down)));
    e.model->sort(0, false);
    e.model->addRow();
    EXPECT_EQ(e.text(), "a\n1\n2\n");
    EXPECT_EQ(e.model->footerText(), "Morvane is writing this");
}

TEST(SheetEditor, ReloadsWhenTheTextChangesFromOutside) {
    Editor e("a,b\n1,2\n3,4\n");
    e.model->tap({1, 1}, false);
    e.model->key(SheetKey::typed("9"));
    e.session->text = std::string("a\n1\n");
    e.model->reload();
    EXPECT_FALSE(e.model->editing);
    EXPECT_EQ(e.model->anchor, (Point{0, 0}));
    EXPECT_EQ(e.model->columns(), 1);
}

TEST(SheetEditor, ExportsIntoFreshPrivateFolders) {
    Editor e("name;cost\r\nRent;1200\r\nFood;300.5\r\n");
    ASSERT_TRUE(e.session->exporter);
    auto csv = test::runTask(e.session->exporter(ArtifactExport::csv));
    ASSERT_TRUE(csv && *csv) << (csv && !*csv ? csv->error() : "");
    EXPECT_EQ((*csv)->filename(), "Budget.csv");
    EXPECT_EQ(readFile(**csv).value_or(""), "name;cost\r\nRent;1200\r\nFood;300.5\r\n");
    struct stat info {};
    ASSERT_EQ(::stat((*csv)->parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((*csv)->parent_path().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    auto xlsx = test::runTask(e.session->exporter(ArtifactExport::excel));
    ASSERT_TRUE(xlsx && *xlsx);
    EXPECT_EQ((*xlsx)->filename(), "Budget.xlsx");
    EXPECT_NE((*xlsx)->parent_path(), (*csv)->parent_path());
    const auto out = e.folder / "converted";
    const std::string command = "soffice -env:UserInstallation=file://" + (e.folder / "profile").string() +
                                " --headless --convert-to csv --outdir '" + out.string() + "' '" + (*xlsx)->string() +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(out / "Budget.csv").value_or("(none)"), "name,cost\nRent,1200\nFood,300.5\n");

    // A planted folder of the shared name that is not a folder refuses the export.
    SheetEditorModel::exportRoot() = e.folder / "planted";
    fs::create_directories(e.folder / "planted");
    fs::create_symlink(e.folder, e.folder / "planted" / "artifact-exports");
    auto refused = test::runTask(e.session->exporter(ArtifactExport::csv));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(*refused);
}
