// The open agent panel's cost of showing an approval card whose page has many forms: from the ask
// to the first frame drawn with the card and its reading laid out, and the longest turn of the
// main loop until the whole of the details is in their box. Each form has twenty fields
// whose names and values are long words, the hardest text to wrap. And
// of a card whose details and reading are long runs of escaped control characters, and of one
// whose title is long and whose details are one character of many marks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneKit/Platform/Task.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "Benchmarks/WaitingModel.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Agent/AgentPanelView.h"
#include "MorvaneMac/UI/Agent/Cards/AgentCardKit.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"

using namespace morvane;

namespace {

Gtk::Widget* named(Gtk::Widget& root, const std::string& name) {
    if (std::string(root.get_name()) == name) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = named(*child, name)) return found;
    return nullptr;
}

void settle() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// A form of twenty long-named fields, as the card describes one.
std::string longForm(int form) {
    std::string out = "a POST to https://shop.example/forms/" + std::to_string(form) + ", with the fields ";
    for (int field = 0; field < 20; ++field)
        out += (field ? ", " : "") + ("\"" + std::string(80, char('a' + field % 26)) + "\" = \"" + std::string(80, 'v') + "\"");
    return out;
}

// From each ask of `request` to the first frame painted with the card's button on screen.
void firstFrames(benchmark::State& state, const ConfirmationRequest& request) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    PadAppearance::shared();  // the window's style sheet, as the program has it
    char pattern[] = "/tmp/morvane-cardbench-XXXXXX";
    const std::filesystem::path folder = g_mkdtemp(pattern);
    {
        UserDefaults defaults(folder / "defaults", {});
        MacAgentSettings settings(defaults, true, MacAgentSettings::Installed{});
        auto browser = MacBrowser::create(folder / "data");
        MacAgent::Options options;
        options.backendOverride = [] { return std::make_shared<bench::WaitingModel>(); };
        auto agent = MacAgent::create(browser, settings, options);
        auto* window = new Gtk::Window();
        window->set_default_size(400, 820);
        auto* panel = Gtk::make_managed<AgentPanelView>(agent);
        window->set_child(*panel);
        window->present();
        settle();
        agent->send("Place the order", std::nullopt);
        settle();
        double longestTurn = 0, wholeTimes = 0;
        int asks = 0;
        for (auto _ : state) {
            // Done at the first frame painted once the card's button is on screen.
            bool painted = false;
            auto frames = window->get_frame_clock()->signal_paint().connect([&] {
                auto* allow = named(*panel, "morvane-confirm");
                painted = allow && allow->get_mapped() && allow->get_height() > 0;
            }, true);
            ConfirmationRequest asked = request;
            asked.id = UUID::random();
            // Details of their own each time, as a card's are: the same ones are not laid out again.
            if (!asked.summary.empty()) asked.summary += " " + std::to_string(++asks);
            const auto began = std::chrono::steady_clock::now();
            auto asking = spawn(agent->requestConfirmation(std::move(asked), agent->displayedID()), [](MacConfirmAnswer) {});
            while (!painted) g_main_context_iteration(nullptr, TRUE);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
            frames.disconnect();
            state.SetIterationTime(took.count());
            // After the first frame the rest of the details is laid out a piece at a time: how
            // long the window is held at most at once meanwhile, and until all of it is in.
            state.PauseTiming();
            auto* details = dynamic_cast<AgentCardText*>(named(*panel, "morvane-confirm-details"));
            std::chrono::duration<double> longest{0};
            while (details && !details->complete()) {
                const auto turn = std::chrono::steady_clock::now();
                g_main_context_iteration(nullptr, TRUE);
                longest = std::max<std::chrono::duration<double>>(longest, std::chrono::steady_clock::now() - turn);
            }
            const std::chrono::duration<double> whole = std::chrono::steady_clock::now() - began;
            longestTurn = std::max(longestTurn, longest.count() * 1000);
            wholeTimes += whole.count() * 1000;
            state.ResumeTiming();
            agent->answerConfirmation(MacConfirmAnswer::cancel());
            settle();
        }
        state.counters["longest_turn_ms"] = longestTurn;
        state.counters["whole_ms"] = benchmark::Counter(wholeTimes, benchmark::Counter::kAvgIterations);
        agent->stop();
        settle();
        window->destroy();
        delete window;
        settle();
    }
    std::filesystem::remove_all(folder);
}

void BM_ConfirmationCardWithManyForms(benchmark::State& state) {
    const int forms = int(state.range(0));
    ConfirmationRequest request{UUID::random(), "Place the order", "", AgentAsks::Card::allowDenyOrSkip, std::nullopt, std::nullopt};
    std::string reading = "The forms on this page, as Morvane reads them: ";
    for (int i = 0; i < forms; ++i) reading += (i ? "; " : "") + longForm(i);
    request.reading = reading;
    firstFrames(state, request);
}

// `range(0)` KB in the page's reading and in the details: of a held send whose fields are control
// characters, each shown escaped, with no place to break a line; or (`range(1)` 1) of fields of
// ordinary words.
void BM_ConfirmationCardWithALongReading(benchmark::State& state) {
    std::string escaped = "a POST to https://shop.example/order, with the fields \"note\" = \"";
    const char* more = state.range(1) ? "\"name\" = \"Ada Lovelace, 12 St James's Square\", " : "\\u{0001}";
    while (escaped.size() < std::size_t(state.range(0)) * 1024) escaped += more;
    ConfirmationRequest request{UUID::random(), "Place the order", escaped, AgentAsks::Card::allowDenyOrSkip, std::nullopt, std::nullopt};
    request.reading = "What the page would send, as Morvane read it: " + escaped;
    firstFrames(state, request);
}

// 200 KB of the model's words as the card's title, and one character of 50,000 combining marks
// (100 KB) in the details and the reading.
void BM_ConfirmationCardWithALongTitleAndALongCharacter(benchmark::State& state) {
    std::string words;
    while (words.size() < 200 * 1024) words += "Place the order for the lamp and the shade ";
    std::string marked = "x";
    for (int i = 0; i < 50000; ++i) marked += "\u0301";
    ConfirmationRequest request{UUID::random(), words, marked, AgentAsks::Card::allowDenyOrSkip, std::nullopt, std::nullopt};
    request.reading = marked;
    firstFrames(state, request);
}

BENCHMARK(BM_ConfirmationCardWithManyForms)->Arg(2)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConfirmationCardWithALongReading)->Args({0, 0})->Args({13, 0})->Args({205, 0})->Args({205, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConfirmationCardWithALongTitleAndALongCharacter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
