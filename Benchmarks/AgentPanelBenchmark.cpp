// The open agent panel's cost while a reply streams: each text delta reaching the live run
// through the controller, and the panel showing it (the observation re-read on the next turn
// of the main loop and the transcript's text set), one delta per turn as they arrive, each turn
// drawing a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneKit/Agent/AgentEvent.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "Benchmarks/WaitingModel.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Agent/AgentPanelView.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

using namespace morvane;

namespace {

struct OpenPanel {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<MacAgent> agent;
    Gtk::Window* window = nullptr;
    AgentPanelView* panel = nullptr;

    OpenPanel() {
        char pattern[] = "/tmp/morvane-panelbench-XXXXXX";
        // g_mkdtemp writes the chosen name over the X's, so the pattern must be a writable array;
        // the path takes its own copy before the array goes away.
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        settings = std::make_unique<MacAgentSettings>(*defaults, true, MacAgentSettings::Installed{});
        browser = MacBrowser::create(folder / "data");
        MacAgent::Options options;
        options.backendOverride = [] { return std::make_shared<bench::WaitingModel>(); };
        agent = MacAgent::create(browser, *settings, options);
        window = new Gtk::Window();
        window->set_default_size(420, 800);
        panel = Gtk::make_managed<AgentPanelView>(agent);
        window->set_child(*panel);
        window->present();
        settle();
        agent->send("Write me a long answer", std::nullopt);
        // Lets the run start and the panel show it before the benchmark asks for the run and
        // starts its clock.
        settle();
    }
    // The order matters: the run is stopped and its last work drained while the panel still
    // exists, then the window goes before the agent it shows. The folder is removed once agent and
    // browser are released; settings and defaults, which the agent was built on, are freed after
    // this body.
    ~OpenPanel() {
        if (agent->run()) agent->stop();
        settle();
        window->destroy();
        delete window;
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
    void settle() {
        // Never blocks: it turns the main loop until no source is ready, so work queued by one
        // callback for the next turn is also done before it returns.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
};

void BM_PanelStreamedDeltas(benchmark::State& state) {
    gtk_init();
    // There is no Gtk::Application here to set up gtkmm, so its wrappers are registered by hand
    // before the first widget is made.
    Gtk::init_gtkmm_internals();
    PadAppearance::shared();  // the window's style sheet, as the program has it
    const int deltas = int(state.range(0));
    double total = 0;
    for (auto _ : state) {
        OpenPanel open;
        auto run = open.agent->run();
        if (!run) {
            state.SkipWithError("The run did not start.");
            // A range-for over the state does not end by itself after SkipWithError, so the loop
            // has to be left here.
            break;
        }
        const auto began = std::chrono::steady_clock::now();
        for (int i = 0; i < deltas; ++i) {
            open.agent->handle(AgentEvent::textDelta("word" + std::to_string(i % 10) + " "), *run);
            // Draining after each delta keeps the updates apart; without it many deltas could
            // share one re-read and one text set, and the figure would no longer be per delta.
            open.settle();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        // The pieces run from word0 to word9, so the tenth delta is the first to bring this word:
        // the check needs at least 10 deltas. It comes after the clock is read and costs the
        // result nothing.
        if (open.panel->transcriptText().find("word9") == std::string::npos) state.SkipWithError("The panel did not show the answer.");
        total += took.count();
        state.SetIterationTime(took.count());
    }
    // A run of 0.5 s over 500 deltas gives 1,000 µs per delta.
    state.counters["per_delta_us"] = total * 1e6 / (double(state.iterations()) * deltas);
}
BENCHMARK(BM_PanelStreamedDeltas)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
