// The agent controller's own cost while a run streams and calls tools: each text delta
// reaching the chat's turn and live answer, and each tool round recorded as a step with its
// titles and the loop's history copied into the chat. The model is scripted and answers at
// once; the tool ("tabs list") is answered by the real executor without any page, so no web
// view is made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <glib.h>

#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneKit/Providers/ModelBackend.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"
#include "MorvaneMac/Browser/MacBrowser.h"

using namespace morvane;

namespace {

JSONValue textBlock(std::string t) { return JSONValue::object({{"type", "text"}, {"text", std::move(t)}}); }

// `rounds` replies that each say a few words and ask for the tab list, then one answer
// streamed as `deltas` pieces.
class ScriptedBackend : public ModelBackend {
public:
    ScriptedBackend(int rounds, int deltas) : rounds_(rounds), deltas_(deltas) {}
    bool supportsVision(std::string_view) const override { return true; }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest request, StreamDeltaHandler onDelta) override {
        benchmark::DoNotOptimize(request.messages.size());
        ModelResponse r;
        r.usage = TokenUsage{1200, 0, 0, 40};
        if (answered_++ < rounds_) {
            onDelta(StreamDelta::textPiece("Checking the tabs."));
            r.content.push_back(textBlock("Checking the tabs."));
            r.content.push_back(JSONValue::object({{"type", "tool_use"},
                                                   {"id", "toolu_" + std::to_string(answered_)},
                                                   {"name", "tabs"},
                                                   {"input", JSONValue::object({{"action", "list"}})}}));
            r.stopReason = "tool_use";
            co_return r;
        }
        std::string answer;
        for (int i = 0; i < deltas_; ++i) {
            const std::string piece = "word" + std::to_string(i % 10) + " ";
            answer += piece;
            onDelta(StreamDelta::textPiece(piece));
        }
        r.content.push_back(textBlock(std::move(answer)));
        r.stopReason = "end_turn";
        co_return r;
    }

private:
    int rounds_;
    int deltas_;
    int answered_ = 0;
};

// A controller on a fresh data folder, made and removed outside the timed part.
struct Controller {
    std::filesystem::path folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MacAgentSettings> settings;
    std::shared_ptr<MacBrowser> browser;
    std::shared_ptr<MacAgent> agent;

    Controller(int rounds, int deltas) {
        char pattern[] = "/tmp/morvane-ctlbench-XXXXXX";
        folder = g_mkdtemp(pattern);
        defaults = std::make_unique<UserDefaults>(folder / "defaults", std::vector<std::string>{});
        settings = std::make_unique<MacAgentSettings>(*defaults, true, MacAgentSettings::Installed{});
        browser = MacBrowser::create(folder / "data");
        MacAgent::Options options;
        options.backendOverride = [rounds, deltas] { return std::make_shared<ScriptedBackend>(rounds, deltas); };
        agent = MacAgent::create(browser, *settings, options);
    }
    ~Controller() {
        agent.reset();
        browser.reset();
        std::filesystem::remove_all(folder);
    }

    // Sends one message and returns how long the run took until the controller saw it end.
    double run() {
        const UUID chat = agent->displayedID();
        const auto began = std::chrono::steady_clock::now();
        agent->send("Look through my tabs", std::nullopt);
        while (agent->isRunning(chat)) g_main_context_iteration(nullptr, TRUE);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        benchmark::DoNotOptimize(agent->session().turns.size());
        return took.count();
    }
};

void measure(benchmark::State& state, int rounds, int deltas) {
    double total = 0;
    for (auto _ : state) {
        Controller c(rounds, deltas);
        const double seconds = c.run();
        if (c.agent->session().turns.back().answer.empty()) state.SkipWithError("The run gave no answer.");
        total += seconds;
        state.SetIterationTime(seconds);
    }
    const double runs = double(state.iterations());
    // Each share includes the run's fixed cost (starting it, saving the chat twice).
    if (rounds == 0) state.counters["per_delta_us"] = total * 1e6 / (runs * deltas);
    if (deltas == 1) state.counters["per_round_us"] = total * 1e6 / (runs * rounds);
}

// One answer streamed as many deltas, no tools.
void BM_ControllerStreamedDeltas(benchmark::State& state) { measure(state, 0, int(state.range(0))); }
BENCHMARK(BM_ControllerStreamedDeltas)->Arg(500)->Arg(2000)->Arg(8000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Tool rounds, then a one-piece answer.
void BM_ControllerToolRounds(benchmark::State& state) { measure(state, int(state.range(0)), 1); }
BENCHMARK(BM_ControllerToolRounds)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Both in one run: 50 tool rounds, then an answer of 2,000 deltas; the time is the whole run.
void BM_ControllerRoundsThenStreamedAnswer(benchmark::State& state) { measure(state, 50, 2000); }
BENCHMARK(BM_ControllerRoundsThenStreamedAnswer)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
