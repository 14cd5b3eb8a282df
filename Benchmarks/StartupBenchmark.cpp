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

std::optional<Launch> launch(Program program) {
    auto& server = sharedServer();
    server.loadedAt.reset();
    char pattern[] = "/tmp/morvane-startup-XXXXXX";
    if (!g_mkdtemp(pattern)) return std::nullopt;
    std::filesystem::path home = pattern;
    std::vector<std::string> arguments;
    std::string url = server.server->url("/");
    if (program == Program::morvane)
        arguments = {MORVANE_PROGRAM, "-MorvaneDataDir", (home / "data").string(), "-MorvaneOpenURL", url};
    else
        arguments = {BARE_WEBVIEW_PROGRAM, url};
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

// Proportional set size of the process itself, in MiB.
std::optional<double> pssMiB(int pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    while (rollup >> key) {
        if (key == "Pss:") {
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

// The program's own PSS 8 s after start with one loopback page open (web and network
// processes are left out: they are the same engine for both).
static void MemoryAfterStart(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        for (auto program : {Program::morvane, Program::bare, Program::bareCairo}) {
            auto launched = launch(program);
            if (!launched) {
                state.SkipWithError("a launch failed");
                return;
            }
            auto& server = sharedServer();
            iterateUntil([&] { return server.loadedAt.has_value(); }, std::chrono::seconds(30));
            iterateUntil([] { return false; }, std::chrono::milliseconds(8000) -
                                                   std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched->started));
            auto pss = launched->process->pid() ? pssMiB(*launched->process->pid()) : std::nullopt;
            end(*launched);
            state.counters[counterName(program, "_pss_MiB")] = pss.value_or(-1);
        }
    }
}
BENCHMARK(MemoryAfterStart)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
