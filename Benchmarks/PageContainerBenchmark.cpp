// Tab switches in the page card between two loaded pages, and updates that change nothing
// (the card redraws far more often than the user switches tabs). Needs a display.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <gtkmm/window.h>

#include "MorvaneMac/Browser/MacPage.h"
#include "MorvaneMac/Browser/PageContainerView.h"

namespace {

using namespace morvane;

struct Card {
    std::shared_ptr<MacPage> a, b;
    Gtk::Window window;
    PageContainerView view;
    Card() {
        a = MacPage::create(UUID::random(), {});
        b = MacPage::create(UUID::random(), {});
        webkit_web_view_load_html(a->webView(), "<title>A</title><p>first page</p>", nullptr);
        webkit_web_view_load_html(b->webView(), "<title>B</title><p>second page</p>", nullptr);
        window.set_child(view);
        window.set_default_size(1024, 768);
        window.present();
        auto loaded = [&] { return !a->isLoading() && !b->isLoading() && view.get_mapped(); };
        for (int i = 0; i < 100000 && !loaded(); ++i) g_main_context_iteration(nullptr, TRUE);
    }
};

Card* card() {
    static Card* shared = nullptr;
    if (!shared) {
        MacPage::iconSink() = nullptr;
        shared = new Card();
    }
    return shared;
}

bool hasDisplay() {
    static bool ok = [] {
        if (!gtk_init_check()) return false;
        Gtk::init_gtkmm_internals();
        return true;
    }();
    return ok;
}

void BM_PageContainerUnchanged(benchmark::State& state) {
    if (!hasDisplay()) return state.SkipWithError("no display");
    auto* c = card();
    c->view.show(c->a->webView(), {c->b->webView()});
    for (auto _ : state) c->view.show(c->a->webView(), {c->b->webView()});
    state.counters["widgetWork"] = static_cast<double>(c->view.widgetWork());
}
BENCHMARK(BM_PageContainerUnchanged);

void BM_PageContainerTabSwitch(benchmark::State& state) {
    if (!hasDisplay()) return state.SkipWithError("no display");
    auto* c = card();
    bool toA = true;
    for (auto _ : state) {
        c->view.show(toA ? c->a->webView() : c->b->webView(), {});
        // Includes the frame the switch causes: layout and drawing of the new front page.
        while (g_main_context_iteration(nullptr, FALSE)) {}
        toA = !toA;
    }
}
BENCHMARK(BM_PageContainerTabSwitch);

}  // namespace

BENCHMARK_MAIN();
