// The agent loop's own cost per tool round, with a back end and tools that answer at once:
// building the request, recording the reply, checking and running the call under its
// deadline, and adding the results and browser state to the history.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <glib.h>

#include "MorvaneKit/Agent/AgentLoop.h"

using namespace morvane;

namespace {

JSONValue textBlock(std::string t) { return JSONValue::object({{"type", "text"}, {"text", std::move(t)}}); }

// Asks for one snapshot per reply until `rounds` replies, then answers.
class InstantBackend : public ModelBackend {
public:
    explicit InstantBackend(int rounds) : rounds_(rounds) {}
    bool supportsVision(std::string_view) const override { return true; }
    Task<std::expected<ModelResponse, ClaudeError>> complete(TurnRequest request, StreamDeltaHandler onDelta) override {
        // Keeps the compiler from dropping the size read, so that the request handed over by the
        // loop counts as used.
        benchmark::DoNotOptimize(request.messages.size());
        onDelta(StreamDelta::textPiece("Looking at the page."));
        ModelResponse r;
        r.content.push_back(textBlock("Looking at the page."));
        // The counter rises on each reply, before the id is made: with 10 rounds, replies 1 to 10
        // carry calls toolu_1 to toolu_10, and the eleventh ends the turn.
        if (answered_++ < rounds_) {
            r.content.push_back(JSONValue::object(
                {{"type", "tool_use"},
                 {"id", "toolu_" + std::to_string(answered_)},
                 {"name", "snapshot"},
                 {"input", JSONValue::object({{"tab", "t1a2b"}, {"interactive", true}})}}));
            r.stopReason = "tool_use";
        } else {
            r.stopReason = "end_turn";
        }
        r.usage = TokenUsage{1200, 0, 0, 40};
        co_return r;
    }

private:
    int rounds_;
    int answered_ = 0;
};

class InstantExecutor : public ToolExecutor {
public:
    using ToolExecutor::execute;
    // Declaring this overload alone would hide the base's others of the same name; the using line
    // above keeps them callable.
    Task<ToolOutput> execute(std::string, JSONValue) override {
        co_return ToolOutput::text(snapshot_);
    }
    Task<std::string> environmentSummary() override {
        co_return "Active tab: t1a2b\nTabs in this window:\n- t1a2b Shop https://shop.example.com/cart [agent tab]";
    }

private:
    // 30 characters of a button line and 2,000 of filler, so 60 rounds return about 122 kB of tool
    // results.
    std::string snapshot_ = std::string("- button \"Checkout\" [ref=e12]\n") + std::string(2000, 'x');
};

void BM_AgentLoopToolRounds(benchmark::State& state) {
    const int rounds = static_cast<int>(state.range(0));
    AgentLoopSettings settings;
    settings.model = "model";
    // The back end gives one reply per round and then the answer, so 60 rounds need 61 replies.
    settings.stepLimit = rounds + 1;
    settings.tools.push_back(JSONValue::object({{"name", "snapshot"}, {"description", "Read the page."}}));
    for (auto _ : state) {
        // The back end is made anew each time because its counter is never reset: a used one would
        // answer at once, without a tool round.
        auto loop = std::make_shared<AgentLoop>(std::make_shared<InstantBackend>(rounds),
                                                std::make_shared<InstantExecutor>(), settings);
        int events = 0;
        auto emit = [&events](const AgentEvent&) { ++events; };
        // The events counter is captured by reference, so this scope must outlive the run; the
        // wait below, which blocks until a source is ready, sees to that.
        TaskHandle handle = spawn(loop->run("Check out the cart", std::nullopt, "", "", emit));
        while (!handle.isFinished()) g_main_context_iteration(nullptr, TRUE);
        benchmark::DoNotOptimize(events);
    }
    // The rate is per tool round, though the time also holds the loop's making and the closing
    // answer: 11 replies count as 10 items.
    state.SetItemsProcessed(state.iterations() * rounds);
}
BENCHMARK(BM_AgentLoopToolRounds)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
