// The sheet editor on a 10,000-row sheet: opening it (parse, measure), drawing one frame of
// the grid at a scroll position, and one committed cell edit (grid copy, compare, text,
// session edit).
#include <filesystem>

#include <benchmark/benchmark.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneMac/UI/Artifact/PadSheetEditor.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

// Times opening, drawing and editing a sheet against one generated CSV text. Each benchmark builds
// a Sheet, whose session is loaded from tenThousandRows, and hands that session to a
// SheetEditorModel or a PadSheetEditor. ScrollFrame starts GTK and needs a mapped window before it
// can draw. ScrollFrame and CommittedEdit both run drain as their last step, while their Sheet
// still exists.
const UUID chat = *UUID::fromString("8C2A9C1E-0B4D-4E6F-8A1B-2C3D4E5F6A7B");

std::string tenThousandRows() {
    std::string text = "item,city,cost,notes\n";
    // Row 2 reads row 2,Lyon,6.50 and then a quoted note; the quotes keep the comma in the note
    // from starting a fifth field.
    for (int i = 0; i < 10000; ++i)
        text += "row " + std::to_string(i) + ",Lyon," + std::to_string(i * 3) + ".50,\"a note, with a comma\"\n";
    return text;
}

struct Sheet {
    fs::path folder;
    std::shared_ptr<MacMadeFiles> store;
    std::shared_ptr<PadArtifactSession> session;
    Sheet() {
        std::string pattern = (fs::temp_directory_path() / "morvane-sheet-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
        folder = ::mkdtemp(pattern.data());
        store = MacMadeFiles::create(folder);
        session = std::make_shared<PadArtifactSession>(chat, UUID::random(), ArtifactKind::sheet, "Big.csv", store);
        session->load(tenThousandRows(), {"Big.csv", 1, true, false});
    }
    // The body runs before the members are destroyed, so the folder goes while store and session
    // still exist.
    ~Sheet() { fs::remove_all(folder); }
};

void drain() {
    // With false the call does not wait, so the loop ends once no source is ready.
    while (g_main_context_iteration(nullptr, false)) {
    }
}

void OpenTenThousandRows(benchmark::State& state) {
    Sheet sheet;
    for (auto _ : state) {
        SheetEditorModel model(sheet.session);
        model.show();
        benchmark::DoNotOptimize(model.columns());
    }
}
BENCHMARK(OpenTenThousandRows)->Unit(benchmark::kMillisecond);

void ScrollFrame(benchmark::State& state) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    Sheet sheet;
    auto* window = new Gtk::Window();
    window->set_default_size(1000, 800);
    auto* editor = new PadSheetEditor(sheet.session);
    window->set_child(*editor);
    window->present();
    while (!editor->canvas().get_mapped() || editor->scroller().get_vadjustment()->get_page_size() <= 0) g_main_context_iteration(nullptr, true);
    GtkWidget* canvas = GTK_WIDGET(editor->canvas().gobj());
    GtkWidget* viewport = gtk_widget_get_parent(canvas);
    auto adjustment = editor->scroller().get_vadjustment();
    double step = 0;
    std::int64_t lowest = -1;
    for (auto _ : state) {
        // The range is 316,800: after 324 frames step is 316,548, and the next wraps to 725, so a
        // second sweep stops at other offsets than the first.
        step = std::fmod(step + 977, 32 * 9900);
        adjustment->set_value(step);
        // Without this GTK could hand back the render node cached for the canvas instead of
        // drawing it again.
        gtk_widget_queue_draw(canvas);
        GtkSnapshot* snapshot = gtk_snapshot_new();
        gtk_widget_snapshot_child(viewport, canvas, snapshot);
        // This call consumes the snapshot and returns a node the caller owns, or null when nothing
        // was drawn.
        GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
        if (node) gsk_render_node_unref(node);
        lowest = std::max(lowest, editor->canvas().drawnRows().first);
    }
    auto drawn = editor->canvas().drawnRows();
    state.counters["rows drawn"] = double(drawn.second - drawn.first);
    state.counters["deepest row"] = double(lowest);
    window->destroy();
    delete window;
    // The editor was made with plain new and not given to Gtk::manage, so it is deleted
    // separately.
    delete editor;
    drain();
}
BENCHMARK(ScrollFrame)->Unit(benchmark::kMillisecond);

void CommittedEdit(benchmark::State& state) {
    Sheet sheet;
    SheetEditorModel model(sheet.session);
    model.show();
    int n = 0;
    for (auto _ : state) {
        // The counter gives each commit a text that differs from the one before.
        model.beginEdit({5000, 2}, false, std::to_string(++n));
        model.commit(model.editID, SheetEditorModel::Move::stay);
    }
    drain();
}
BENCHMARK(CommittedEdit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
