#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "MorvaneCore/Chats/MacChatStore.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Agent/MacAgentChats.h"
#include "MorvaneKit/Providers/JSONValue.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {
using Session = MacChatSession<JSONValue>;

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "morvane-chat-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
};

// A turn like a real one: a thought, a note, three tools (one a screenshot), an answer.
Session::Turn turn(int i, const std::optional<std::string>& shotFile) {
    Date at = Date{} + std::chrono::seconds(1'700'000'000 + i * 60);
    auto t = Session::Turn::started("Compare the prices on these three pages and sum them up " + std::to_string(i), "Shop \u00b7 shop.test",
                                    "Current tab: \"Shop\" https://shop.test/items?page=" + std::to_string(i), at);
    t.think("Looking at the **prices** first, then the delivery times of each shop.", at);
    t.toolStarted("n" + std::to_string(i), "navigate", JSONValue::object({{"url", "https://shop.test/a/" + std::to_string(i)}}),
                  "Opening shop.test", "globe", "Let me open the page.", at, {});
    t.toolEnded("n" + std::to_string(i), false, std::nullopt, "Loaded https://shop.test/a");
    t.toolStarted("r" + std::to_string(i), "read_text", JSONValue::object({{"tab", "t1"}, {"max", 4000}}), "Reading the page", "doc", "",
                  at, {});
    t.toolEnded("r" + std::to_string(i), false, std::nullopt, std::string(160, 'x'));
    t.toolStarted("s" + std::to_string(i), "screenshot", JSONValue::object({{"annotate", false}}), "Taking a screenshot", "camera", "", at,
                  {});
    t.attachShot(MacChatShot{shotFile, 1280, 800, "shop.test", "Shop", UUID::random()}, "s" + std::to_string(i));
    t.toolEnded("s" + std::to_string(i), false, std::nullopt, "[screenshot]");
    t.finish("The three items cost 12.50, 9.99 and 30.00: 52.49 in all, and the second shop delivers fastest.", at + std::chrono::seconds(40),
             {});
    return t;
}

Session chat(int turns, const std::function<std::optional<std::string>(int)>& shot) {
    Session s = Session::created(UUID::random(), "Compare the prices on these three pages", Date{} + std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < turns; ++i) {
        s.turns.push_back(turn(i, shot(i)));
        s.messages.push_back(JSONValue::object({{"role", "user"}, {"content", "Compare the prices " + std::string(600, 'p')}}));
        s.messages.push_back(JSONValue::object({{"role", "assistant"}, {"content", JSONValue::array({JSONValue::object({{"type", "text"}, {"text", std::string(900, 'a')}})})}}));
    }
    return s;
}
}  // namespace

// The history menu's listing over a thousand chats of three turns each (~17 KB a file).
static void ListThousandChats(benchmark::State& state) {
    Folder folder;
    MacChatStore writer(folder.path);
    for (int i = 0; i < 1000; ++i) writer.save(chat(3, [](int) { return std::nullopt; }));
    bool warm = state.range(0) != 0;
    MacChatStore store(folder.path);
    if (warm) store.list();
    for (auto _ : state) {
        if (warm) {
            benchmark::DoNotOptimize(store.list());
        } else {
            MacChatStore fresh(folder.path);
            benchmark::DoNotOptimize(fresh.list());
        }
    }
    state.counters["bytes_per_file"] = double(fs::file_size(writer.url(writer.list().front().id)));
}
BENCHMARK(ListThousandChats)->Arg(0)->Arg(1)->ArgName("warm")->Unit(benchmark::kMillisecond);

// Opening a long chat: reading its file, closing what was left running, and asking the
// disk for each of its 500 screenshots.
static void LoadChatOf500TurnsWithScreenshots(benchmark::State& state) {
    Folder folder;
    MacChatStore store(folder.path);
    Session s = chat(500, [](int) { return MobileAgentShots::fileName(UUID::random()); });
    fs::path shots = store.chatFolder(s.id) / std::string(MobileAgentShots::folderName);
    fs::create_directories(shots);
    for (const auto& t : s.turns)
        for (const auto& step : t.timeline)
            if (step.shot && step.shot->file) std::ofstream(shots / *step.shot->file) << std::string(60'000, 'j');
    store.save(s);
    MacTabs tabs;
    MacAgentChats::Hooks hooks;
    hooks.tabs = [&]() -> const MacTabs& { return tabs; };
    MacAgentChats chats(store, hooks);
    for (auto _ : state) {
        const auto* loaded = chats.loadChat(s.id);
        int shown = 0;
        for (const auto& t : loaded->turns)
            for (const auto& step : t.timeline)
                if (step.isShot()) shown += chats.shotCase(step, s.id) == MobileAgentShots::Case::shown;
        if (shown != 500) state.SkipWithError("a screenshot did not show");
        state.PauseTiming();
        chats.sessions.modify([&](auto& all) { all.erase(s.id); });
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(fs::file_size(store.url(s.id)));
}
BENCHMARK(LoadChatOf500TurnsWithScreenshots)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
