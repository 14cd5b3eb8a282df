#include <cmath>
#include <filesystem>
#include <memory>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Platform/ResumeOnce.h"
#include "MorvaneMac/App/MacWindowSnapshot.h"
#include "MorvaneMac/UI/Artifact/PadArtifactBar.h"
#include "MorvaneMac/UI/Artifact/PadArtifactFloats.h"
#include "MorvaneMac/UI/Artifact/PadArtifactPage.h"
#include "MorvaneMac/UI/Artifact/PadSheetEditor.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadKindTile.h"
#include "MorvaneMac/UI/Page/PadAskMorvaneButton.h"
#include "MorvaneMac/UI/Window/ViewLayoutReport.h"
#include "Tests/Support/MainLoopWait.h"
#include "Tests/Support/RunTask.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// The agent's side as the chrome sees it, with the asks it was sent.
struct Host : ArtifactHost {
    std::shared_ptr<MacMadeFiles> files;
    std::vector<std::string> asks;
    std::optional<std::string> status;
    std::vector<std::optional<std::int64_t>> shown;
    std::shared_ptr<MacMadeFiles> madeFiles() override { return files; }
    bool askAboutArtifact(UUID, UUID, const ArtifactSelection& s, const std::string& request) override {
        if (request.empty()) return false;
        asks.push_back(s.label + ": " + request);
        return true;
    }
    std::optional<std::string> runStatus(UUID) override { return status; }
    std::int64_t artifactPages(UUID, UUID) override { return 2; }
    bool chatExists(UUID) override { return true; }
    void makeFrom(ArtifactKind, UUID, const std::string&) override {}
    void renameMadeFile(UUID, UUID, const std::string&) override {}
    std::optional<MadeFileRemoveAsk> removeAsk(UUID, UUID) override { return std::nullopt; }
    void removeMadeFile(UUID, UUID) override {}
    void showVersion(UUID, UUID, std::optional<std::int64_t> v) override { shown.push_back(v); }
};

struct Fixture {
    fs::path folder;
    Host host;
    UUID chat = UUID::random();
    UUID fileID;
    Gtk::Window* window = nullptr;

    Fixture() {
        gtk_init();
        Gtk::init_gtkmm_internals();
        char pattern[] = "/tmp/morvane-artifact-page-XXXXXX";
        folder = g_mkdtemp(pattern);
        host.files = MacMadeFiles::create(folder);
    }
    ~Fixture() {
        if (window) window->destroy();
        delete window;
        fs::remove_all(folder);
    }
    MadeFileWrite write(const std::string& name, const std::string& text, const std::string& note) {
        auto made = test::runTask(host.files->write(chat, name, text, note, std::nullopt, {}, false, system_clock::now()));
        fileID = made->write.fileID;
        return made->write;
    }
    fs::path path(const MadeFileWrite& w) const { return folder / "morvane-made-files" / chat.string() / w.relativePath; }
    FileTabAddress address() const { return {FileTabAddress::Source::made, chat, fileID, std::nullopt}; }
    void show(Gtk::Widget& widget) {
        window = new Gtk::Window();
        window->set_default_size(900, 700);
        window->set_child(widget);
        window->present();
    }
};

TEST(ArtifactPage, AReadOvertakenByANewerOneIsDropped) {
    Fixture f;
    auto v1 = f.write("Late.csv", "a\n1\n", "one");
    auto v2 = f.write("Late.csv", "a\n2\n", "two");
    // The first read is held back until the second one has been handed over.
    std::optional<ResumeOnce<void>> gate;
    int reads = 0;
    auto held = std::make_unique<PadArtifactPage>(f.address(), ArtifactContent{"Late.csv", 1, false, false}, f.path(v1),
                                                  ArtifactKind::sheet, f.host.files);
    ASSERT_TRUE(test::runUntil([&] { return held->pendingReads() == 0; }));
    held->reader = [&](fs::path file) -> Task<std::optional<std::string>> {
        return [](fs::path file, std::optional<ResumeOnce<void>>* gate, int* reads) -> Task<std::optional<std::string>> {
            if ((*reads)++ == 0) (void)co_await withResumeOnce<void>([gate](ResumeOnce<void> once) { gate->emplace(once); });
            co_return readFile(file).value_or("");
        }(std::move(file), &gate, &reads);
    };
    held->update({"Late.csv", 1, true, true}, f.path(v1));
    held->update({"Late.csv", 2, true, false}, f.path(v2));
    ASSERT_TRUE(test::runUntil([&] { return held->pendingReads() == 1 && gate.has_value(); }));
    EXPECT_EQ(held->session()->text.peek(), "a\n2\n");
    gate->resume();
    ASSERT_TRUE(test::runUntil([&] { return held->pendingReads() == 0; }));
    EXPECT_EQ(held->session()->text.peek(), "a\n2\n");
    EXPECT_EQ(held->session()->version.peek(), 2);
}

TEST(ArtifactPage, ASheetOpensEditsSavesAndListsItsVersions) {
    Fixture f;
    std::string text = "item,cost\n";
    for (int i = 0; i < 10000; ++i) text += "row " + std::to_string(i) + "," + std::to_string(i) + "\n";
    auto v1 = f.write("Budget.csv", text, "Ten thousand rows");
    PadArtifactPage page(f.address(), {"Budget.csv", 1, true, false}, f.path(v1), ArtifactKind::sheet, f.host.files);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    // With neither the share menu nor the ask button, the pill ends at the window's edge.
    PadArtifactBar::Options narrow;
    narrow.tight = true;
    narrow.agentVisible = true;
    PadArtifactBar bar(page.session(), f.host, narrow);
    PadArtifactFloats floats(page.session(), f.chat, f.host);
    Gtk::Overlay area;
    area.set_child(page);
    area.add_overlay(floats);
    box->append(bar);
    box->append(area);
    area.set_vexpand(true);
    f.show(*box);
    ASSERT_TRUE(test::runUntil([&] { return page.editor() && page.editor()->get_mapped(); }));
    auto* editor = page.editor();
    ASSERT_TRUE(test::runUntil([&] { return editor->canvas().drawnRows().second > 0; }));
    // Only the rows in sight are drawn.
    auto drawn = editor->canvas().drawnRows();
    EXPECT_LT(drawn.second - drawn.first, 40);
    editor->scroller().get_vadjustment()->set_value(32 * 5000);
    ASSERT_TRUE(test::runUntil([&] { return editor->canvas().drawnRows().first > 4900; }));
    EXPECT_LT(editor->canvas().drawnRows().second - editor->canvas().drawnRows().first, 40);

    auto& model = editor->model();
    model.tap({5000, 1}, false);
    EXPECT_EQ(editor->stripLabel().get_text(), "B5002");
    EXPECT_EQ(editor->footer().get_text(), "Sum 5000 \u00B7 1 cell");
    model.key(SheetKey::typed("7"));
    ASSERT_TRUE(test::runUntil([&] { return editor->canvas().field() && gtk_widget_get_focus_child(GTK_WIDGET(editor->canvas().field()->gobj())) != nullptr; }));
    editor->canvas().field()->set_text("77");  // the draft follows the field
    model.commit(model.editID, SheetEditorModel::Move::down);
    EXPECT_EQ(model.anchor, (SheetEditorModel::Point{5001, 1}));
    ASSERT_TRUE(test::runUntil([&] { return f.host.files->files(f.chat).file(f.fileID)->versions.size() == 2; }));
    auto saved = f.host.files->files(f.chat).file(f.fileID)->versions.front();
    EXPECT_TRUE(saved.isYours());
    page.update({"Budget.csv", saved.number, true, false}, f.folder / "morvane-made-files" / f.chat.string() /
                                                              f.host.files->files(f.chat).file(f.fileID)->relativePath(saved));
    ASSERT_TRUE(test::runUntil([&] { return page.session()->version.peek() == 2; }));
    EXPECT_NE(page.session()->text.peek().find("row 5000,77\n"), std::string::npos);
    ASSERT_TRUE(test::runUntil([&] { return bar.pillLabel().get_text() == "v2"; }));
    EXPECT_TRUE(bar.undoButton().get_sensitive());

    // The versions panel lists both versions, the shown one marked, under the pill with their
    // trailing edges lined up, inside the window.
    // Web tests share one display: another test's window taking the focus would hide the panel.
    bar.versionsPopover().set_autohide(false);
    bar.openVersions();
    ASSERT_TRUE(test::runUntil([&] { return bar.versionsPopover().get_child() && bar.versionsPopover().get_mapped(); }));
    struct Box { double x, y, maxX, maxY; };
    auto bounds = [&](const std::string& name) -> std::optional<Box> {
        for (const auto& entry : viewLayoutReport(*f.window))
            if (entry["name"] == name) {
                double x = entry["x"].get<double>(), y = entry["y"].get<double>();
                return Box{x, y, x + entry["width"].get<double>(), y + entry["height"].get<double>()};
            }
        return std::nullopt;
    };
    ASSERT_TRUE(test::runUntil([&] {
        auto placed = bounds("pad-artifact-versions-card");
        return placed && placed->maxX - placed->x > 100;
    }));
    auto pill = bounds("pad-artifact-versions"), card = bounds("pad-artifact-versions-card");
    ASSERT_TRUE(pill && card);
    EXPECT_NEAR(pill->maxX, f.window->get_width(), 12);
    EXPECT_NEAR(card->maxX, pill->maxX, 1);
    EXPECT_NEAR(card->y, pill->maxY + 6, 1);
    EXPECT_LE(card->maxX, f.window->get_width());
    std::vector<std::string> rows;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
        std::string name = w.get_name();
        if (name.starts_with("pad-artifact-version-") && name != "pad-artifact-version-changes" && name != "pad-artifact-version-restore")
            rows.push_back(name);
        for (auto* c = w.get_first_child(); c; c = c->get_next_sibling()) walk(*c);
    };
    walk(*bar.versionsPopover().get_child());
    EXPECT_EQ(rows, (std::vector<std::string>{"pad-artifact-version-2", "pad-artifact-version-1"}));
    bar.pick(1);
    EXPECT_EQ(f.host.shown, (std::vector<std::optional<std::int64_t>>{1}));
    EXPECT_FALSE(bar.showsVersions());

    // Asking about the selected cell goes to the agent with the cell's label.
    EXPECT_TRUE(PadArtifactKeys::ask(*page.session()));
    ASSERT_TRUE(test::runUntil([&] { return floats.showsAsk(); }));
    // The ask field slides down from the top edge as it fades in: out of place when it comes,
    // then in place; how many frames the way takes depends on the machine's load.
    EXPECT_LT(floats.askPresence(), 0.999);
    ASSERT_TRUE(test::runUntil([&] { return floats.askPresence() > 0.999; }));
    floats.field().set_text("double it");
    g_signal_emit_by_name(floats.field().gobj(), "activate");  // Return in the field
    EXPECT_EQ(f.host.asks, (std::vector<std::string>{"B5003: double it"}));

    // Exports: the sheet's own text and a workbook, each in its own private folder.
    auto csv = test::runTask(page.session()->exporter(ArtifactExport::csv));
    ASSERT_TRUE(csv && *csv);
    EXPECT_EQ(readFile(**csv).value_or(""), page.session()->text.peek());
    auto xlsx = test::runTask(page.session()->exporter(ArtifactExport::excel));
    ASSERT_TRUE(xlsx && *xlsx);
    EXPECT_EQ((*xlsx)->filename(), "Budget.xlsx");
}

// The kind tile is the sheet's tint and symbol; the ask button is the orb capsule, gone while
// the agent panel shows.
TEST(ArtifactBar, DrawsTheKindTileAndTheAskButton) {
    Fixture f;
    f.write("Plan.csv", "a\n1\n", "one");
    auto session = PadArtifactSession::forTab(f.address(), ArtifactKind::sheet, "Plan.csv", f.host.files);
    ASSERT_TRUE(session);
    auto named = [](Gtk::Widget& root, const std::string& name) {
        std::function<Gtk::Widget*(Gtk::Widget&)> find = [&](Gtk::Widget& w) -> Gtk::Widget* {
            if (std::string(w.get_name()) == name) return &w;
            for (auto* c = w.get_first_child(); c; c = c->get_next_sibling())
                if (auto* hit = find(*c)) return hit;
            return nullptr;
        };
        return find(root);
    };
    PadArtifactBar bar(session, f.host, {});
    EXPECT_EQ(bar.tile().tint(), tintValue(ArtifactKind::sheet));
    EXPECT_EQ(bar.tile().symbol(), "tablecells.fill");
    EXPECT_EQ(named(bar, "pad-artifact-tile"), &bar.tile());
    char* mismatch = gtk_test_accessible_check_property(GTK_ACCESSIBLE(bar.tile().gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Sheet");
    EXPECT_EQ(mismatch, nullptr) << mismatch;
    g_free(mismatch);
    EXPECT_NE(dynamic_cast<PadAskMorvaneButton*>(named(bar, "pad-ask-morvane")), nullptr);

    PadArtifactBar::Options panelShown;
    panelShown.agentVisible = true;
    PadArtifactBar beside(session, f.host, panelShown);
    EXPECT_EQ(named(beside, "pad-ask-morvane"), nullptr);
}

// The versions panel lies on the tablet popover's two shadow layers, in the appearance's
// strength, and the theme's own wider shadow is gone: a picture of each appearance is kept.
TEST(ArtifactBar, TheVersionsPanelDrawsTheTabletPopoverShadows) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Fixture f;
        Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
        PadAppearance::shared();  // the window's style sheet, as the program installs it
        f.write("Plan.csv", "a\n1\n", "first");
        f.write("Plan.csv", "a\n2\n", "second");
        auto session = PadArtifactSession::forTab(f.address(), ArtifactKind::sheet, "Plan.csv", f.host.files);
        ASSERT_TRUE(session);
        PadArtifactBar::Options options;
        options.dark = dark;
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
        auto* bar = Gtk::make_managed<PadArtifactBar>(session, f.host, options);
        bar->set_halign(Gtk::Align::CENTER);
        column->append(*bar);
        f.show(*column);
        auto white = Gtk::CssProvider::create();
        white->load_from_data("* { background: white; }");
        f.window->get_style_context()->add_provider(white, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 2);
        ASSERT_TRUE(test::runUntil([&] { return bar->get_mapped(); }));
        // Web tests share one display: another test's window taking the focus would hide the panel.
        bar->versionsPopover().set_autohide(false);
        bar->openVersions();
        auto& popover = bar->versionsPopover();
        int frames = 0;
        popover.add_tick_callback([&](const Glib::RefPtr<Gdk::FrameClock>&) {
            ++frames;
            return true;
        });
        ASSERT_TRUE(test::runUntil([&] { return popover.get_mapped() && frames > 3; }));
        auto* card = popover.get_first_child();
        ASSERT_TRUE(card);
        auto origin = popoverOrigin(popover, *f.window);
        graphene_rect_t bounds;
        ASSERT_TRUE(origin && gtk_widget_compute_bounds(card->gobj(), GTK_WIDGET(popover.gobj()), &bounds));
        const auto picture = fs::path(MORVANE_ARTIFACTS_DIR) / (dark ? "artifact-versions-panel-dark.png" : "artifact-versions-panel.png");
        fs::create_directories(picture.parent_path());
        ASSERT_TRUE(writeWidgetSnapshot(*f.window, picture));
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(picture.c_str(), nullptr);
        ASSERT_TRUE(pixbuf);
        auto shade = [&](int x, int y) {
            const guchar* p = gdk_pixbuf_read_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) + x * gdk_pixbuf_get_n_channels(pixbuf);
            return p[0] + p[1] + p[2];
        };
        const int middle = int(origin->x + bounds.origin.x + bounds.size.width / 2);
        const int bottom = int(std::lround(origin->y + bounds.origin.y + bounds.size.height));
        const int page = shade(middle, bottom + 30);
        EXPECT_GT(page, 3 * 250);
        EXPECT_LT(shade(middle, bottom + 2), page - 3 * (dark ? 20 : 8)) << middle << "," << bottom;
        EXPECT_NEAR(shade(middle, bottom + 16), page, 3 * 2) << middle << "," << bottom;
        g_object_unref(pixbuf);
    }
}

}  // namespace
}  // namespace morvane
