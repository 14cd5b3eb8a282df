// Cold start to a loaded page, and memory once started, for morvane beside a bare WebKitGTK
// window. Each launch gets fresh data, config and cache folders; the clock runs from exec until
// the page's onload reaches a loopback server. Needs a display and a session bus (`make bench`
// provides both).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glib.h>
#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/ChildProcess.h"
#include "MorvaneKit/Platform/LoopbackServer.h"

using namespace morvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* page =
    "<!doctype html><html><head><title>Start</title></head>"
    "<body onload=\"fetch('/loaded')\"><h1>Started</h1><p>A page on a loopback server.</p></body></html>";

struct Server {
    std::unique_ptr<LoopbackServer> server;
    std::optional<Clock::time_point> loadedAt;

    Server() {
        auto started = LoopbackServer::start();
        if (!started) return;
        server = std::move(*started);
        server->handle("/", [](const LoopbackRequest&, LoopbackResponder responder) {
            responder.send(200, page, "text/html");
        });
        server->handle("/loaded", [this](const LoopbackRequest&, LoopbackResponder responder) {
            if (!loadedAt) loadedAt = Clock::now();
            responder.send(200, "ok");
        });
    }
};

Server& sharedServer() {
    static Server server;
    return server;
}

bool iterateUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
        if (!done()) g_usleep(200);
    }
    return true;
}

// The bare window both as GTK draws it by default and with the cairo renderer, which morvane
// picks where GL is drawn in software.
enum class Program { morvane, bare, bareCairo };

const char* counterName(Program program, const char* unit) {
    static std::string name;
    name = std::string(program == Program::morvane ? "morvane" : program == Program::bare ? "bare" : "bare_cairo") + unit;
    return name.c_str();
}

struct Launch {
    std::unique_ptr<ChildProcess> process;
    std::filesystem::path home;
    Clock::time_point started;
};

// Morvane's saved tab list of `tabs` tabs of the address, the last one selected, as a window
// closed with them open leaves it.
bool writeTabList(const std::filesystem::path& data, const std::string& url, int tabs) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < tabs; ++i)
        list.push_back({{"id", UUID::random().string()}, {"url", url + "?tab=" + std::to_string(i)}, {"title", "Start"}});
    std::error_code error;
    std::filesystem::create_directories(data, error);
    std::ofstream out(data / "tabs.json");
    out << nlohmann::json{{"tabs", list}, {"selected", list.back()["id"]}}.dump();
    return bool(out);
}

// With more than one tab, each program starts as after a session of that many tabs: it shows
// and loads the last, and the rest wait until they are shown.
std::optional<Launch> launch(Program program, int tabs = 1) {
    auto& server = sharedServer();
    server.loadedAt.reset();
    char pattern[] = "/tmp/morvane-startup-XXXXXX";
    if (!g_mkdtemp(pattern)) return std::nullopt;
    std::filesystem::path home = pattern;
    std::vector<std::string> arguments;
    std::string url = server.server->url("/");
    if (program == Program::morvane && tabs > 1) {
        if (!writeTabList(home / "data", url, tabs)) return std::nullopt;
        arguments = {MORVANE_PROGRAM, "-MorvaneDataDir", (home / "data").string()};
    } else if (program == Program::morvane) {
        arguments = {MORVANE_PROGRAM, "-MorvaneDataDir", (home / "data").string(), "-MorvaneOpenURL", url};
    } else {
        arguments = {BARE_WEBVIEW_PROGRAM, url, std::to_string(tabs)};
    }
    ChildProcessSpec spec(arguments);
    spec.environment["XDG_DATA_HOME"] = (home / "share").string();
    spec.environment["XDG_CONFIG_HOME"] = (home / "config").string();
    spec.environment["XDG_CACHE_HOME"] = (home / "cache").string();
    if (program == Program::bareCairo) spec.environment["GSK_RENDERER"] = "cairo";
    spec.onStdoutLine = [](std::string_view) {};
    spec.onStderrLine = [](std::string_view) {};
    Launch result{nullptr, home, Clock::now()};
    auto child = ChildProcess::start(std::move(spec));
    if (!child) return std::nullopt;
    result.process = std::move(*child);
    return result;
}

void end(Launch& launched) {
    launched.process->terminate();
    if (!iterateUntil([&] { return launched.process->exitStatus().has_value(); }, std::chrono::seconds(5))) {
        launched.process->kill();
        iterateUntil([&] { return launched.process->exitStatus().has_value(); }, std::chrono::seconds(5));
    }
    std::error_code error;
    std::filesystem::remove_all(launched.home, error);
}

// Seconds from exec to the page's onload, or nothing when it never came.
std::optional<double> coldStart(Program program) {
    auto launched = launch(program);
    if (!launched) return std::nullopt;
    auto& server = sharedServer();
    bool loaded = iterateUntil([&] { return server.loadedAt.has_value(); }, std::chrono::seconds(30));
    std::optional<double> seconds;
    if (loaded) seconds = std::chrono::duration<double>(*server.loadedAt - launched->started).count();
    end(*launched);
    return seconds;
}

// Proportional set size of the process itself, in MiB: all of it ("Pss:"), or its anonymous
// part ("Pss_Anon:"), the program's own heap and written pages, which other processes mapping
// the same libraries do not make smaller.
std::optional<double> pssMiB(int pid, std::string_view field = "Pss:") {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    while (rollup >> key) {
        if (key == field) {
            double kiB = 0;
            rollup >> kiB;
            return kiB / 1024.0;
        }
        rollup.ignore(1 << 16, '\n');
    }
    return std::nullopt;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool ready(benchmark::State& state) {
    if (!g_getenv("DISPLAY") && !g_getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a display and a session bus (run it through make bench)");
        return false;
    }
    if (!sharedServer().server) {
        state.SkipWithError("the loopback server did not start");
        return false;
    }
    return true;
}

}  // namespace

// Six interleaved launches of each; the counters are medians in seconds, the gap measured to
// the faster bare window.
static void ColdStartToLoadedPage(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        std::map<Program, std::vector<double>> times;
        for (int run = 0; run < 6; ++run) {
            for (auto program : {Program::morvane, Program::bare, Program::bareCairo}) {
                auto seconds = coldStart(program);
                if (!seconds) {
                    state.SkipWithError("a launch never loaded its page");
                    return;
                }
                times[program].push_back(*seconds);
            }
        }
        for (auto& [program, values] : times) state.counters[counterName(program, "_s")] = median(values);
        double ours = median(times[Program::morvane]);
        state.counters["gap_s"] = ours - std::min(median(times[Program::bare]), median(times[Program::bareCairo]));
        state.SetIterationTime(ours);
    }
}
BENCHMARK(ColdStartToLoadedPage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program's own PSS 8 s after start with one loopback page open, or with a session of 20
// tabs (web and network processes are left out: they are the same engine for both). The ratio
// is morvane's to the bare window's with the same renderer.
static void MemoryAfterStart(benchmark::State& state) {
    if (!ready(state)) return;
    const int tabs = int(state.range(0));
    for (auto _ : state) {
        // Three interleaved rounds: what the other processes of the machine share moves the
        // figures between launches.
        std::map<Program, std::vector<double>> pss, anon;
        for (int round = 0; round < 3; ++round) {
            for (auto program : {Program::morvane, Program::bare, Program::bareCairo}) {
                auto launched = launch(program, tabs);
                if (!launched) {
                    state.SkipWithError("a launch failed");
                    return;
                }
                auto& server = sharedServer();
                iterateUntil([&] { return server.loadedAt.has_value(); }, std::chrono::seconds(30));
                iterateUntil([] { return false; }, std::chrono::milliseconds(8000) -
                                                       std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched->started));
                auto pid = launched->process->pid();
                const double all = pid ? pssMiB(*pid).value_or(-1) : -1;
                const double own = pid ? pssMiB(*pid, "Pss_Anon:").value_or(-1) : -1;
                end(*launched);
                if (all < 0 || own < 0) {
                    state.SkipWithError("a launched program's memory could not be read");
                    return;
                }
                pss[program].push_back(all);
                anon[program].push_back(own);
            }
        }
        for (auto& [program, values] : pss) state.counters[counterName(program, "_pss_MiB")] = median(values);
        for (auto& [program, values] : anon) state.counters[counterName(program, "_anon_MiB")] = median(values);
        // Morvane draws with cairo where GL is a software rasteriser, as on this virtual display.
        state.counters["ratio_to_bare_cairo"] = median(pss[Program::morvane]) / median(pss[Program::bareCairo]);
    }
}
BENCHMARK(MemoryAfterStart)->Arg(1)->Arg(20)->ArgName("tabs")->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
