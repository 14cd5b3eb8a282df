// The transcript's hot paths: reading a long answer's Markdown, the live turn's update on one
// streamed delta, and a stored chat of 500 turns opened and scrolled end to end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneCore/Chats/MobileLongText.h"
#include "MorvaneCore/Markdown/MarkdownBlock.h"
#include "MorvaneCore/Markdown/MarkdownInline.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/App/MacGraphics.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/Agent/Transcript/MorvaneChatTranscript.h"
#include "MorvaneMac/UI/Agent/Transcript/MorvaneMarkdownView.h"

using namespace morvane;

namespace {

// About 30 KB of the kind of answer the agent writes: sections, lists, code and a table.
std::string longAnswer() {
    std::string out;
    for (int i = 0; out.size() < 30000; ++i) {
        out += fmt::format("## Section {}\n\nThe **price** of item {} is *lower* than `before`, see [the page](https://example.com/{}).\n\n", i, i, i);
        out += fmt::format("1. First point {}\n2. Second point with **bold**\n3. Third\n\n", i);
        out += "```js\nconst a = 1;\nconst b = a * 2;\nconsole.log(b);\n```\n\n";
        out += fmt::format("| Shop | Price | Verdict |\n|---|---|---|\n| A{} | 10 | \u2705 |\n| B{} | 12 | \u26A0\uFE0F late |\n\n", i, i);
    }
    return out;
}

void MarkdownParseOfALongAnswer(benchmark::State& state) {
    const std::string answer = longAnswer();
    for (auto _ : state) {
        auto blocks = MarkdownBlock::parse(answer);
        std::size_t runs = 0;
        for (const auto& b : blocks)
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, MarkdownBlock::Paragraph> || std::is_same_v<V, MarkdownBlock::Heading>)
                        runs += MarkdownInline::parse(v.text).size();
                },
                b.value);
        benchmark::DoNotOptimize(runs);
        benchmark::DoNotOptimize(MobileLongText::answerLines(answer));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer.size()));
}
BENCHMARK(MarkdownParseOfALongAnswer);

// Text of unmatched marks, as a page can steer an answer to hold, from 128 KB to 1 MB: the time
// per byte stays flat.
const std::vector<std::string> unmatchedShapes{"[", "<", "[]", "[a](", "[a](b c ", "<a", "[<", "[a](<"};

void MarkdownInlineOfUnmatchedMarks(benchmark::State& state) {
    const std::string& shape = unmatchedShapes[std::size_t(state.range(0))];
    std::string text;
    while (text.size() < std::size_t(state.range(1))) text += shape;
    for (auto _ : state) benchmark::DoNotOptimize(MarkdownInline::parse(text));
    state.SetLabel("\"" + shape + "\"");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(MarkdownInlineOfUnmatchedMarks)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int64_t(unmatchedShapes.size()) - 1, 1), {128 << 10, 1 << 20}})
    ->Unit(benchmark::kMillisecond);

// GTK, up before the widgets of the object that starts with it, drawing with the renderer the
// program picks on this display (cairo where GL is a software rasteriser).
struct GtkUp {
    GtkUp() {
        gtk_init();
        MacGraphics::chooseRenderer();
        Gtk::init_gtkmm_internals();
        loadTranscriptStyle();
    }
};

// A window with a scroller as the transcript has it, and in it a Markdown view.
struct MarkdownWindow : GtkUp {
    Gtk::Window window;
    Gtk::ScrolledWindow scroller;
    MorvaneMarkdownView* view = nullptr;

    MarkdownWindow() {
        window.set_default_size(420, 800);
        scroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
        window.set_child(scroller);
        fresh();
        window.present();
    }
    ~MarkdownWindow() { window.destroy(); }
    // Puts a new view in place of the last.
    MorvaneMarkdownView& fresh() {
        view = Gtk::make_managed<MorvaneMarkdownView>();
        scroller.set_child(*view);
        return *view;
    }
    static void settle() {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
};

std::string longCode(int lines) {
    std::string code;
    for (int i = 0; i < lines; ++i) code += fmt::format("const value{} = compute({}, \"item {}\");\n", i, i, i);
    return code;
}

// One delta of about 20 characters arriving on a 30 KB answer: the live turn's Markdown
// view takes the new text, re-reads it and updates the blocks that changed.
void TranscriptUpdateOnOneStreamedDelta(benchmark::State& state) {
    MarkdownWindow w;
    std::string text = longAnswer();
    w.view->set(text, true);
    w.settle();
    for (auto _ : state) {
        text += "more words arrive. ";
        w.view->set(text, true);
        w.settle();
    }
}
BENCHMARK(TranscriptUpdateOnOneStreamedDelta)->Unit(benchmark::kMicrosecond);

// One line arriving at the end of a code block of 2,000 lines still being written, which
// shows a window on its newest lines.
void TranscriptUpdateOnADeltaInALongCodeBlock(benchmark::State& state) {
    MarkdownWindow w;
    std::string text = "Here is the script:\n\n```js\n" + longCode(2000);
    w.view->set(text, true);
    w.settle();
    int i = 2000;
    for (auto _ : state) {
        text += fmt::format("const value{} = compute({});\n", i, i);
        ++i;
        w.view->set(text, true);
        w.settle();
    }
}
BENCHMARK(TranscriptUpdateOnADeltaInALongCodeBlock)->Unit(benchmark::kMicrosecond);

// A finished code block of 2,000 lines shown whole, as a turn view coming into view shows it:
// the time is what the frame that shows it pays (its texts set and laid out for the column);
// the counters give the slowest main-loop turn after it, while the rest of the lines are
// filled in and laid out, and the time until the whole block is laid out.
void TranscriptShowsALongFinishedCodeBlock(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    using ms = std::chrono::duration<double, std::milli>;
    MarkdownWindow w;
    const std::string code = longCode(2000);
    int round = 0;
    double slowestTurn = 0, whole = 0;
    for (auto _ : state) {
        auto& view = w.fresh();
        const auto start = Clock::now();
        view.set(fmt::format("Script {}:\n\n```js\n{}```\n", round++, code), false);
        int minimum = 0, natural = 0, b1 = 0, b2 = 0;
        view.measure(Gtk::Orientation::VERTICAL, 392, minimum, natural, b1, b2);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        for (;;) {
            const auto turn = Clock::now();
            if (!g_main_context_iteration(nullptr, FALSE)) break;
            slowestTurn = std::max(slowestTurn, ms(Clock::now() - turn).count());
        }
        whole += ms(Clock::now() - start).count();
        benchmark::DoNotOptimize(natural);
    }
    state.counters["slowest_turn_after_ms"] = slowestTurn;
    state.counters["whole_ms"] = whole / double(state.iterations());
}
BENCHMARK(TranscriptShowsALongFinishedCodeBlock)->UseManualTime()->Unit(benchmark::kMillisecond);

struct Chat {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<MacAgent> agent;

    Chat() {
        char pattern[] = "/tmp/morvane-transcript-bench-XXXXXX";
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        settings = std::make_unique<MacAgentSettings>(*defaults, true, MacAgentSettings::Installed{});
        browser = MacBrowser::create(folder / "data");
        agent = MacAgent::create(browser, *settings);
        agent->update(agent->displayedID(), [](MacAgent::Session& s) {
            for (int i = 0; i < 500; ++i) {
                auto t = MacAgent::Turn::started(fmt::format("Question {} about the shop", i), std::nullopt, std::nullopt,
                                                 std::chrono::system_clock::now());
                t.answer = fmt::format("## Answer {}\n\nThe **price** is lower.\n\n- one\n- two\n\n| A | B |\n|---|---|\n| x | \u2705 |", i);
                t.endedAt = t.startedAt + std::chrono::seconds(3);
                t.outcome = MacChatOutcome::done();
                s.turns.push_back(std::move(t));
            }
        });
    }
    ~Chat() {
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }
};

// A turn view shown for another stored turn and measured for the panel's width, as a row
// coming into view is: its texts set and laid out.
void TurnViewShownForAnotherTurn(benchmark::State& state) {
    GtkUp up;
    Chat chat;
    Gtk::Window window;
    window.set_default_size(420, 800);
    auto* view = Gtk::make_managed<MorvaneTurnView>(chat.agent, nullptr, nullptr);
    window.set_child(*view);
    window.present();
    while (!window.get_mapped()) g_main_context_iteration(nullptr, TRUE);
    const auto& turns = chat.agent->session().turns;
    std::size_t i = 0;
    for (auto _ : state) {
        view->bind(turns[i++ % turns.size()].id);
        int minimum = 0, natural = 0, b1 = 0, b2 = 0;
        view->measure(Gtk::Orientation::VERTICAL, 392, minimum, natural, b1, b2);
        benchmark::DoNotOptimize(natural);
        view->unbind();
    }
    window.destroy();
}
BENCHMARK(TurnViewShownForAnotherTurn)->Unit(benchmark::kMicrosecond);

// A turn view made for a stored turn, as a row coming into view with no view to reuse takes
// one: built, its texts set, styled and measured for the panel's width.
void TurnViewMadeForATurn(benchmark::State& state) {
    GtkUp up;
    Chat chat;
    Gtk::Window window;
    window.set_default_size(420, 800);
    Gtk::Box column(Gtk::Orientation::VERTICAL);
    window.set_child(column);
    window.present();
    while (!window.get_mapped()) g_main_context_iteration(nullptr, TRUE);
    const auto& turns = chat.agent->session().turns;
    std::size_t i = 0;
    for (auto _ : state) {
        auto* view = Gtk::make_managed<MorvaneTurnView>(chat.agent, nullptr, nullptr);
        column.append(*view);
        view->bind(turns[i++ % turns.size()].id);
        int minimum = 0, natural = 0, b1 = 0, b2 = 0;
        view->measure(Gtk::Orientation::VERTICAL, 392, minimum, natural, b1, b2);
        benchmark::DoNotOptimize(natural);
        state.PauseTiming();
        column.remove(*view);
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        state.ResumeTiming();
    }
    window.destroy();
}
BENCHMARK(TurnViewMadeForATurn)->Unit(benchmark::kMicrosecond);

// How long a frame took: from the request to its paint, which includes waiting for the frame
// clock's next tick, and the frame's own work, from the start of its cycle to the end of its
// paint, every handler of the paint included.
struct Frame {
    double wall = 0, work = 0;
    double layout = 0, paint = 0;  // the layout phase (measuring and placing), the paint phase (snapshot and render)
    double after = 0;              // after the paint: the transcript builds the rows that came into view
    double cpu = 0;                // the main thread's CPU time over the frame's work, which other processes' load moves less
};

double threadCPUms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Waits for the window's next painted frame.
Frame nextFrame(Gtk::Window& window) {
    auto* clock = window.get_frame_clock()->gobj();
    using Time = std::chrono::steady_clock::time_point;
    struct Watch {
        bool painted = false;
        Time began, ended, layoutEnded, paintEnded;
        double cpuBegan = 0, cpuEnded = 0;
    } watch;
    gulong start = g_signal_connect(clock, "before-paint", G_CALLBACK(+[](GdkFrameClock*, Watch* w) {
        w->began = std::chrono::steady_clock::now();
        w->cpuBegan = threadCPUms();
    }), &watch);
    auto stamp = [&](const char* signal, bool after, Time Watch::*field) {
        struct Stamp {
            Watch* watch;
            Time Watch::*field;
        };
        auto callback = G_CALLBACK(+[](GdkFrameClock*, Stamp* s) { s->watch->*(s->field) = std::chrono::steady_clock::now(); });
        auto* data = new Stamp{&watch, field};
        auto destroy = +[](gpointer d, GClosure*) { delete static_cast<Stamp*>(d); };
        return g_signal_connect_data(clock, signal, callback, data, destroy, after ? G_CONNECT_AFTER : GConnectFlags(0));
    };
    // The surface's own handlers, connected first, do each phase's work: these stamp its end.
    const gulong phases[] = {stamp("layout", true, &Watch::layoutEnded), stamp("paint", true, &Watch::paintEnded)};
    gulong end = g_signal_connect_after(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, Watch* w) {
        w->ended = std::chrono::steady_clock::now();
        w->cpuEnded = threadCPUms();
        w->painted = true;
    }), &watch);
    const auto asked = std::chrono::steady_clock::now();
    watch.began = asked;
    watch.cpuBegan = threadCPUms();
    window.queue_draw();
    while (!watch.painted) g_main_context_iteration(nullptr, TRUE);
    g_signal_handler_disconnect(clock, start);
    g_signal_handler_disconnect(clock, end);
    for (gulong id : phases) g_signal_handler_disconnect(clock, id);
    using ms = std::chrono::duration<double, std::milli>;
    auto span = [](Time a, Time b) { return b > a ? ms(b - a).count() : 0.0; };
    const Time laidOut = watch.layoutEnded > watch.began ? watch.layoutEnded : watch.began;
    return {ms(watch.ended - asked).count(), ms(watch.ended - watch.began).count(), span(watch.began, watch.layoutEnded),
            span(laidOut, watch.paintEnded), span(watch.paintEnded, watch.ended), watch.cpuEnded - watch.cpuBegan};
}

void OpenAStoredChatOf500Turns(benchmark::State& state) {
    GtkUp up;
    Chat chat;
    for (auto _ : state) {
        Gtk::Window window;
        window.set_default_size(420, 800);
        const auto start = std::chrono::steady_clock::now();
        auto* transcript = Gtk::make_managed<MorvaneChatTranscript>(chat.agent, nullptr, nullptr);
        window.set_child(*transcript);
        window.present();
        while (!window.get_mapped()) g_main_context_iteration(nullptr, TRUE);
        nextFrame(window);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        window.destroy();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
}
BENCHMARK(OpenAStoredChatOf500Turns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The stored chat's transcript in a window of the panel's size, on screen.
struct ChatWindow : GtkUp {
    Chat chat;
    Gtk::Window window;
    MorvaneChatTranscript* transcript = nullptr;
    ChatWindow() {
        window.set_default_size(420, 800);
        transcript = Gtk::make_managed<MorvaneChatTranscript>(chat.agent, nullptr, nullptr);
        window.set_child(*transcript);
        window.present();
        while (!window.get_mapped()) g_main_context_iteration(nullptr, TRUE);
    }
    ~ChatWindow() { window.destroy(); }
};

// Scrolls the whole chat from its end to its start, `step` points a frame (a screen, or a
// quick flick's pace), and reports the frames' work: mean, slowest, the share over 16 ms and
// the count over 33 ms, the main thread's CPU time of each (steadier under other processes'
// load), and the mean time from each request to its paint.
void ScrollAChatOf500TurnsEndToEnd(benchmark::State& state) {
    ChatWindow w;
    Gtk::Window& window = w.window;
    MorvaneChatTranscript* transcript = w.transcript;
    const bool settled = state.range(1) != 0;
    nextFrame(window);
    double slowest = 0, total = 0, wall = 0, layout = 0, paint = 0, after = 0, slowestCPU = 0, cpu = 0;
    int frames = 0, over = 0, over33 = 0;
    for (auto _ : state) {
        auto adjustment = transcript->scroller().get_vadjustment();
        // From the chat's end as the transcript opens it (a value set before the list has laid
        // out its rows would leave it holding the rows of the chat's start). Settled, the work
        // it does on idle turns is done first, as a person reads the screen before scrolling;
        // unsettled, the scroll starts on the first frame that shows the end.
        transcript->scrollToBottom();
        for (int round = 0; round < 500; ++round) {
            nextFrame(window);
            if (!settled && transcript->distanceFromBottom() < 1) break;
            bool ran = false;
            while (g_main_context_iteration(nullptr, FALSE)) ran = true;
            if (!ran && transcript->distanceFromBottom() < 1) break;
        }
        const double step = state.range(0) > 0 ? double(state.range(0)) : adjustment->get_page_size();
        while (adjustment->get_value() > 0) {
            adjustment->set_value(std::max(0.0, adjustment->get_value() - step));
            const Frame f = nextFrame(window);
            slowest = std::max(slowest, f.work);
            total += f.work;
            wall += f.wall;
            layout += f.layout;
            paint += f.paint;
            after += f.after;
            over += f.work > 16 ? 1 : 0;
            over33 += f.work > 33 ? 1 : 0;
            slowestCPU = std::max(slowestCPU, f.cpu);
            cpu += f.cpu;
            ++frames;
        }
    }
    state.counters["frames"] = frames;
    state.counters["slowest_ms"] = slowest;
    state.counters["mean_ms"] = frames ? total / frames : 0;
    state.counters["over_16ms"] = frames ? double(over) / frames : 0;
    state.counters["frames_over_33ms"] = over33;
    state.counters["slowest_cpu_ms"] = slowestCPU;
    state.counters["mean_cpu_ms"] = frames ? cpu / frames : 0;
    state.counters["mean_wall_ms"] = frames ? wall / frames : 0;
    state.counters["layout_ms"] = frames ? layout / frames : 0;
    state.counters["paint_ms"] = frames ? paint / frames : 0;
    state.counters["build_ms"] = frames ? after / frames : 0;
}
BENCHMARK(ScrollAChatOf500TurnsEndToEnd)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({200, 1})
    ->ArgNames({"step", "settled"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A frame of the chat's end with nothing moved: the renderer's share of a scrolling frame.
void RedrawAStillChatOf500Turns(benchmark::State& state) {
    ChatWindow w;
    Gtk::Window& window = w.window;
    for (int i = 0; i < 10; ++i) nextFrame(window);  // built and laid out
    double paint = 0;
    int frames = 0;
    for (auto _ : state) {
        const Frame f = nextFrame(window);
        paint += f.paint;
        ++frames;
    }
    state.counters["paint_ms"] = frames ? paint / frames : 0;
}
BENCHMARK(RedrawAStillChatOf500Turns)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
