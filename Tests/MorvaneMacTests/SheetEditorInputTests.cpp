#include <filesystem>

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneMac/UI/Artifact/PadSheetEditor.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

// Xlib's macros must come after every gtkmm header.
#include <gdk/x11/gdkx.h>

namespace morvane {
namespace {

namespace fs = std::filesystem;
using Point = SheetEditorModel::Point;

bool xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int status = 0;
    bool ok = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &status, nullptr);
    return ok && status == 0;
}

// A sheet editor in a window of its own on the display, driven by real pointer and key input.
struct EditorWindow {
    fs::path folder;
    std::shared_ptr<MacMadeFiles> store;
    std::shared_ptr<PadArtifactSession> session;
    Gtk::Window window;
    std::unique_ptr<PadSheetEditor> editor;

    explicit EditorWindow(const std::string& text, bool writing = false) {
        gtk_init();
        Gtk::init_gtkmm_internals();
        char pattern[] = "/tmp/morvane-sheet-input-XXXXXX";
        folder = g_mkdtemp(pattern);
        store = MacMadeFiles::create(folder);
        auto made = test::runTask(store->write(UUID::random(), "Keys.csv", text, std::nullopt, std::nullopt, {}, false,
                                               std::chrono::system_clock::now()));
        session = std::make_shared<PadArtifactSession>(UUID::random(), made->write.fileID, ArtifactKind::sheet, "Keys.csv", store);
        session->load(text, {"Keys.csv", 1, true, writing});
        editor = std::make_unique<PadSheetEditor>(session);
        window.set_decorated(false);
        window.set_default_size(600, 400);
        window.set_child(*editor);
        window.present();
        EXPECT_TRUE(test::runUntil([&] { return editor->canvas().get_mapped() && editor->canvas().get_width() > 0; }));
    }
    ~EditorWindow() {
        window.unset_child();
        editor.reset();
        fs::remove_all(folder);
    }
    std::string xid() { return std::to_string(gdk_x11_surface_get_xid(window.get_surface()->gobj())); }
    // Clicks the middle of a data cell with the real pointer.
    bool click(Point p) {
        auto& canvas = editor->canvas();
        double cx = canvas.columnX(p.column) + editor->model().width(p.column) / 2, cy = 54 + 32 * double(p.row) + 16;
        double wx = 0, wy = 0;
        gtk_widget_translate_coordinates(GTK_WIDGET(canvas.gobj()), GTK_WIDGET(window.gobj()), cx, cy, &wx, &wy);
        return xdotool({"windowraise", xid(), "mousemove", "--window", xid(), std::to_string(int(wx)), std::to_string(int(wy)), "click", "1"});
    }
    // The field takes the focus a main-loop turn after it opens; keys sent before then reach the grid.
    bool fieldHasFocus() {
        auto* field = editor->canvas().field();
        return field && gtk_widget_get_focus_child(GTK_WIDGET(field->gobj())) != nullptr;
    }
    bool gridHasFocus() { return editor->canvas().has_focus(); }
    bool keys(std::vector<std::string> names) {
        std::vector<std::string> args{"windowraise", xid(), "windowfocus", "--sync", xid(), "key"};
        args.insert(args.end(), names.begin(), names.end());
        return xdotool(args);
    }
};

TEST(SheetEditorInput, ClicksSelectAndOpenCellsAndKeysCommitOrCancel) {
    EditorWindow w("a,b\n1,2\n3,4\n");
    auto& model = w.editor->model();
    ASSERT_TRUE(w.click({0, 1}));
    ASSERT_TRUE(test::runUntil([&] { return model.selection == SheetSelection::cell(0, 1); }));
    EXPECT_EQ(w.editor->stripLabel().get_text(), "B2");
    EXPECT_FALSE(model.editing);

    // A second click on the selected cell opens its field; Return stores it and moves down.
    ASSERT_TRUE(w.click({0, 1}));
    ASSERT_TRUE(test::runUntil([&] { return w.fieldHasFocus(); }));
    ASSERT_TRUE(w.keys({"End", "4", "2", "Return"}));
    ASSERT_TRUE(test::runUntil([&] { return w.session->text.peek() == "a,b\n1,242\n3,4\n"; })) << w.session->text.peek();
    ASSERT_TRUE(test::runUntil([&] { return model.anchor == Point{1, 1} && !model.editing; }));

    // Typing on the grid opens the field with that character; Escape leaves the sheet as it was.
    ASSERT_TRUE(test::runUntil([&] { return w.gridHasFocus(); }));
    ASSERT_TRUE(w.keys({"9"}));
    ASSERT_TRUE(test::runUntil([&] { return model.editing == Point{1, 1} && w.fieldHasFocus(); }));
    EXPECT_EQ(model.draft, "9");
    ASSERT_TRUE(w.keys({"Escape"}));
    ASSERT_TRUE(test::runUntil([&] { return !model.editing; }));
    EXPECT_EQ(w.session->text.peek(), "a,b\n1,242\n3,4\n");

    // Arrow keys move; Shift-Tab in a field commits and moves left.
    ASSERT_TRUE(test::runUntil([&] { return w.gridHasFocus(); }));
    ASSERT_TRUE(w.keys({"Up"}));
    ASSERT_TRUE(test::runUntil([&] { return model.anchor == Point{0, 1}; }));
    ASSERT_TRUE(w.keys({"x"}));
    ASSERT_TRUE(test::runUntil([&] { return w.fieldHasFocus(); }));
    ASSERT_TRUE(w.keys({"shift+Tab"}));
    ASSERT_TRUE(test::runUntil([&] { return w.session->text.peek() == "a,b\n1,x\n3,4\n" && model.anchor == Point{0, 0}; }));

    // Clicking another cell while a field is open commits the field first.
    ASSERT_TRUE(test::runUntil([&] { return w.gridHasFocus(); }));
    ASSERT_TRUE(w.keys({"z"}));
    ASSERT_TRUE(test::runUntil([&] { return model.editing.has_value() && w.fieldHasFocus(); }));
    ASSERT_TRUE(w.click({1, 1}));
    ASSERT_TRUE(test::runUntil([&] { return w.session->text.peek() == "a,b\nz,x\n3,4\n" && model.anchor == Point{1, 1}; }));
}

// "" when the widget is a button with the label, selected or not as wanted; else what differs.
std::string standInMismatch(Gtk::Widget* widget, const char* label, bool selected) {
    if (!widget) return std::string("missing");
    if (!gtk_test_accessible_has_role(GTK_ACCESSIBLE(widget->gobj()), GTK_ACCESSIBLE_ROLE_BUTTON)) return std::string("not a button");
    char* mismatch = gtk_test_accessible_check_property(GTK_ACCESSIBLE(widget->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label);
    std::string out = mismatch ? std::string("label ") + mismatch : "";
    g_free(mismatch);
    if (gtk_test_accessible_has_state(GTK_ACCESSIBLE(widget->gobj()), GTK_ACCESSIBLE_STATE_SELECTED)) {
        char* state = gtk_test_accessible_check_state(GTK_ACCESSIBLE(widget->gobj()), GTK_ACCESSIBLE_STATE_SELECTED, selected);
        if (state) out += std::string(" selected ") + state;
        g_free(state);
    } else if (selected) {
        out += " not selected";
    }
    return out;
}

// The drawn add-row button and every data cell in sight are widgets with the grid's names and
// labels, so assistive tools and tests find them; the real pointer on the button adds a row.
TEST(SheetEditorInput, TheAddRowButtonAndTheCellsInSightAreFoundByName) {
    EditorWindow w("Item,Note\nSeeds,\"two\nlines\"\nBeans,dry\n");
    auto& canvas = w.editor->canvas();
    Gtk::Button& add = canvas.addRowButton();
    EXPECT_EQ(std::string(add.get_name()), "pad-sheet-add-row");
    EXPECT_EQ(add.get_parent(), &canvas);
    char* mismatch = gtk_test_accessible_check_property(GTK_ACCESSIBLE(add.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Add Row");
    EXPECT_EQ(mismatch, nullptr) << mismatch;
    g_free(mismatch);
    EXPECT_TRUE(add.is_sensitive());

    // Every cell has its button before any is selected, labelled with the value as stored.
    ASSERT_TRUE(test::runUntil([&] { return canvas.standIn("pad-sheet-cell-1-1") != nullptr; }));
    struct Case { std::string name; const char* label; };
    for (const auto& c : std::vector<Case>{{"pad-sheet-cell-0-0", "Seeds"}, {"pad-sheet-cell-0-1", "two\nlines"},
                                           {"pad-sheet-cell-1-0", "Beans"}, {"pad-sheet-cell-1-1", "dry"}})
        EXPECT_EQ(standInMismatch(canvas.standIn(c.name), c.label, false), "") << c.name;
    Gtk::Button* cell = canvas.standIn("pad-sheet-cell-0-1");
    EXPECT_FALSE(cell->get_can_target());  // the pointer reaches the drawn grid under it

    ASSERT_TRUE(w.click({0, 1}));
    ASSERT_TRUE(test::runUntil([&] { return standInMismatch(canvas.standIn("pad-sheet-cell-0-1"), "two\nlines", true).empty(); }));
    EXPECT_EQ(standInMismatch(canvas.standIn("pad-sheet-cell-0-0"), "Seeds", false), "");
    ASSERT_TRUE(test::runUntil([&] { return cell->get_width() > 0; }));
    EXPECT_EQ(cell->get_allocation().get_x(), int(canvas.columnX(1)));
    EXPECT_EQ(cell->get_allocation().get_y(), 54);
    // Pressing a cell's button selects it as a click there does; a whole row marks its cells.
    canvas.standIn("pad-sheet-cell-1-0")->activate();
    ASSERT_TRUE(test::runUntil([&] { return w.editor->model().anchor == SheetEditorModel::Point{1, 0}; }));
    ASSERT_TRUE(test::runUntil([&] { return standInMismatch(canvas.standIn("pad-sheet-cell-1-0"), "Beans", true).empty(); }));
    EXPECT_EQ(standInMismatch(canvas.standIn("pad-sheet-cell-0-1"), "two\nlines", false), "");
    canvas.standIn("pad-sheet-row-0")->activate();
    ASSERT_TRUE(test::runUntil([&] { return standInMismatch(canvas.standIn("pad-sheet-cell-0-0"), "Seeds", true).empty(); }));
    EXPECT_EQ(standInMismatch(canvas.standIn("pad-sheet-cell-0-1"), "two\nlines", true), "");
    EXPECT_EQ(standInMismatch(canvas.standIn("pad-sheet-cell-1-0"), "Beans", false), "");

    ASSERT_TRUE(test::runUntil([&] { return add.get_mapped() && add.get_allocation().get_width() == 44; }));
    double ax = 0, ay = 0;
    gtk_widget_translate_coordinates(GTK_WIDGET(add.gobj()), GTK_WIDGET(w.window.gobj()), 22, 14, &ax, &ay);
    ASSERT_TRUE(xdotool({"windowraise", w.xid(), "mousemove", "--window", w.xid(), std::to_string(int(ax)), std::to_string(int(ay)), "click", "1"}));
    ASSERT_TRUE(test::runUntil([&] { return w.editor->model().grid.rowCount() == 3; }));
    w.session->isWriting = true;  // the agent writing: nothing to add
    ASSERT_TRUE(test::runUntil([&] { return !add.is_sensitive(); }));
}

// The column letters, the header cells and the row numbers in sight are buttons with names
// and labels of their own, marked selected with their column or row; the rows follow the scroll.
TEST(SheetEditorInput, LettersHeadersAndRowNumbersAreNamedButtons) {
    std::string csv = "Item,Price\n";
    for (int r = 0; r < 200; ++r) csv += "Seed " + std::to_string(r) + "," + std::to_string(r) + "\n";
    EditorWindow w(csv);
    auto& canvas = w.editor->canvas();
    const auto check = standInMismatch;
    // They follow the first layout, which places the scroll view's page.
    ASSERT_TRUE(test::runUntil([&] { return canvas.standIn("pad-sheet-row-3") != nullptr; }));
    struct Case { std::string name; const char* label; };
    for (const auto& c : std::vector<Case>{{"pad-sheet-column-0", "Column A"}, {"pad-sheet-column-1", "Column B"},
                                           {"pad-sheet-header-0", "Item"}, {"pad-sheet-header-1", "Price"},
                                           {"pad-sheet-row-0", "Row 2"}, {"pad-sheet-row-3", "Row 5"}})
        EXPECT_EQ(check(canvas.standIn(c.name), c.label, false), "") << c.name;
    Gtk::Button* letter = canvas.standIn("pad-sheet-column-1");
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->get_parent(), &canvas);
    EXPECT_FALSE(letter->get_can_target());  // the pointer reaches the drawn grid under it
    ASSERT_TRUE(test::runUntil([&] { return letter->get_width() > 0; }));
    EXPECT_EQ(letter->get_allocation().get_x(), int(canvas.columnX(1)));
    EXPECT_EQ(letter->get_allocation().get_y(), 0);

    // A click on the drawn letter selects the column, and its button says so; pressing a row's
    // button selects that row as a click on its number does.
    double cx = 0, cy = 0;
    gtk_widget_translate_coordinates(GTK_WIDGET(canvas.gobj()), GTK_WIDGET(w.window.gobj()), canvas.columnX(1) + 20, 11, &cx, &cy);
    ASSERT_TRUE(xdotool({"windowraise", w.xid(), "mousemove", "--window", w.xid(), std::to_string(int(cx)), std::to_string(int(cy)), "click", "1"}));
    ASSERT_TRUE(test::runUntil([&] { return check(canvas.standIn("pad-sheet-column-1"), "Column B", true).empty(); }))
        << check(canvas.standIn("pad-sheet-column-1"), "Column B", true);
    EXPECT_EQ(check(canvas.standIn("pad-sheet-column-0"), "Column A", false), "");
    canvas.standIn("pad-sheet-row-3")->activate();
    ASSERT_TRUE(test::runUntil([&] { return check(canvas.standIn("pad-sheet-row-3"), "Row 5", true).empty(); }));
    EXPECT_EQ(check(canvas.standIn("pad-sheet-column-1"), "Column B", false), "");

    // Scrolled to the end, the last rows have buttons and the first ones none.
    auto v = w.editor->scroller().get_vadjustment();
    v->set_value(v->get_upper() - v->get_page_size());
    ASSERT_TRUE(test::runUntil([&] { return canvas.standIn("pad-sheet-row-199") != nullptr; }));
    EXPECT_EQ(canvas.standIn("pad-sheet-row-0"), nullptr);
    EXPECT_EQ(check(canvas.standIn("pad-sheet-row-199"), "Row 201", false), "");
    // The pinned letters stay at the top of what shows.
    ASSERT_TRUE(test::runUntil([&] { return canvas.standIn("pad-sheet-column-0")->get_allocation().get_y() == int(v->get_value()); }));
}

// While the agent writes the sheet a click still selects a cell and takes the keys from
// wherever they were.
TEST(SheetEditorInput, AClickTakesTheKeysWhileTheSheetIsBeingWritten) {
    EditorWindow w("a,b\n1,2\n", true);
    auto& model = w.editor->model();
    ASSERT_TRUE(w.click({0, 0}));
    ASSERT_TRUE(test::runUntil([&] { return model.anchor == Point{0, 0}; }));
    EXPECT_TRUE(test::runUntil([&] { return w.gridHasFocus(); }));
    EXPECT_FALSE(model.editing.has_value());
}

}  // namespace
}  // namespace morvane
