// Live folders: checking and reading a plug-in's largest allowed result, running plug-ins in their
// confined host, and installing the largest allowed archive.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <libsoup/soup.h>

#include "MorvaneCore/LiveFolders/LiveFolderPluginSnapshot.h"
#include "MorvaneKit/LiveFolders/LiveFolderPluginArchive.h"
#include "MorvaneKit/LiveFolders/LiveFolderPluginProcess.h"
#include "Tests/Support/LoopbackServerThread.h"

using namespace morvane;

namespace {

LiveFolderPluginSnapshot fullSnapshot() {
    LiveFolderPluginSnapshot s;
    s.items.reserve(LiveFolderPluginSnapshot::maximumItems);
    for (std::size_t i = 0; i < LiveFolderPluginSnapshot::maximumItems; ++i) {
        LiveFolderPluginItem item{"item-" + std::to_string(i), "https://example.com/reviews/" + std::to_string(i),
                                  "Review number " + std::to_string(i)};
        item.details = LiveFolderPluginItem::Details{false, 3, std::vector<LiveFolderPluginItem::Details::Label>{{"bug", "#d73a4a"}},
                                                     LiveFolderPluginItem::Details::Tasks{1, 4}};
        s.items.push_back(std::move(item));
    }
    s.actions.assign(LiveFolderPluginSnapshot::maximumActions, {"Open", "https://example.com/all"});
    return s;
}

// Target: under 10 ms for 10,000 items.
void BM_ValidateTenThousandItems(benchmark::State& state) {
    const auto snapshot = fullSnapshot();
    for (auto _ : state) benchmark::DoNotOptimize(snapshot.validate());
}
BENCHMARK(BM_ValidateTenThousandItems)->Unit(benchmark::kMillisecond);

void BM_DecodeTenThousandItems(benchmark::State& state) {
    const std::string text = Json(fullSnapshot()).dump();
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text).get<LiveFolderPluginSnapshot>());
}
BENCHMARK(BM_DecodeTenThousandItems)->Unit(benchmark::kMillisecond);

namespace Process = LiveFolderPluginProcess;

// A plug-in making `fetches` fetches, one after another, each answered by `fetch`.
void runFetches(benchmark::State& state, const std::string& base, const Process::Fetch& fetch) {
    auto host = Process::hostProgram();
    if (!host || !Process::confinementWorks()) return state.SkipWithError("the confined plug-in host cannot run here");
    const std::string script = "async function items(input) { let n = 0;"
                               " for (let i = 0; i < input.count; i++) n += (await (await fetch(input.base + '/p')).text()).length;"
                               " return n; }";
    const auto origins = std::vector{*LiveFolderSessionOrigin::make(base)};
    const std::string input = R"({"count":)" + std::to_string(state.range(0)) + R"(,"base":")" + base + R"("})";
    for (auto _ : state) {
        auto run = Process::invoke(*host, script, "items", input, origins, 60, fetch);
        if (!run) return state.SkipWithError(describe(run.error()).c_str());
    }
    state.counters["fetches"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// Target: each fetch's round trip through the host adds under 1 ms. The run with no fetch is the
// cost of starting the confined host; the difference over 200 fetches is what the protocol adds.
void BM_PluginFetchRoundTrips(benchmark::State& state) {
    runFetches(state, "http://127.0.0.1:1", [](const LiveFolderPluginRequest& request)
                   -> std::expected<LiveFolderPluginResponse, LiveFolderPluginProblem> { return LiveFolderPluginResponse{200, request.url, "ok"}; });
}
BENCHMARK(BM_PluginFetchRoundTrips)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

// The same with every fetch made over HTTP to a loopback server: the fetch itself beside it.
void BM_PluginFetchesOverLoopback(benchmark::State& state) {
    morvane::test::LoopbackServerThread server([](LoopbackServer& s) {
        s.handle("/p", [](const LoopbackRequest&, LoopbackResponder responder) { responder.send(200, "ok"); });
    });
    SoupSession* session = soup_session_new();
    runFetches(state, server.baseURL(), [session](const LiveFolderPluginRequest& request)
                   -> std::expected<LiveFolderPluginResponse, LiveFolderPluginProblem> {
        SoupMessage* message = soup_message_new("GET", request.url.c_str());
        GBytes* body = soup_session_send_and_read(session, message, nullptr, nullptr);
        LiveFolderPluginResponse response{soup_message_get_status(message), request.url, ""};
        if (body) {
            gsize size = 0;
            const char* data = static_cast<const char*>(g_bytes_get_data(body, &size));
            response.body.assign(data ? data : "", size);
            g_bytes_unref(body);
        }
        g_object_unref(message);
        return response;
    });
    g_object_unref(session);
}
BENCHMARK(BM_PluginFetchesOverLoopback)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

// A result just under 8 MiB made and sent by the real host, beside a small one.
void BM_PluginLargestResult(benchmark::State& state) {
    auto host = Process::hostProgram();
    if (!host || !Process::confinementWorks()) return state.SkipWithError("the confined plug-in host cannot run here");
    const std::string script = "function items(input) { return 'x'.repeat(input); }";
    for (auto _ : state) {
        auto run = Process::invoke(*host, script, "items", std::to_string(state.range(0)), {}, 60, {});
        if (!run) return state.SkipWithError(describe(run.error()).c_str());
    }
}
BENCHMARK(BM_PluginLargestResult)->Arg(1)->Arg(8'000'000)->Unit(benchmark::kMillisecond);

// Target: a message line just under 8 MiB is read and parsed in under 100 ms beyond a small one.
// The host here writes a ready line at once, so the difference is what this side spends on it.
void BM_ReadLargestLine(benchmark::State& state) {
    if (!Process::confinementWorks()) return state.SkipWithError("the confined plug-in host cannot run here");
    char pattern[] = "/tmp/morvane-bench-host-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    const auto host = folder / "host.py";
    std::ofstream(host) << "#!/usr/bin/python3\nimport sys\nn = int(sys.stdin.readline().split('\"input\":')[1].rstrip('}\\n'))\n"
                           "sys.stdout.write('{\"type\":\"result\",\"json\":\"\\\\\"' + 'x' * n + '\\\\\"\"}\\n'); sys.stdout.flush()\n";
    std::filesystem::permissions(host, std::filesystem::perms::owner_all);
    for (auto _ : state) {
        auto run = Process::invoke(host, "", "items", std::to_string(state.range(0)), {}, 60, {});
        if (!run) return state.SkipWithError(describe(run.error()).c_str());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadLargestLine)->Arg(1)->Arg(8'388'000)->Unit(benchmark::kMillisecond);

// Target: a 100-entry archive of 20 MiB unpacked installs in under 3 s.
void BM_InstallLargestArchive(benchmark::State& state) {
    char pattern[] = "/tmp/morvane-bench-zip-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    const auto zip = folder / "plugin.zip";
    std::ofstream(folder / "make.py") << R"PY(
import sys, zipfile, random
random.seed(1)
words = [''.join(random.choice('abcdefghij') for _ in range(6)) for _ in range(4000)]
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('manifest.json', '{"id":"big","name":"Big","version":"1","apiVersion":1,"entry":"main.js","sessionOrigins":[]}')
    z.writestr('main.js', 'function items() { return []; }')
    for i in range(98):
        text = ' '.join(random.choice(words) for _ in range(30500))
        z.writestr('data/%02d.txt' % i, text[:213000])
)PY";
    const std::string command = "/usr/bin/python3 '" + (folder / "make.py").string() + "' '" + zip.string() + "'";
    if (std::system(command.c_str()) != 0) return state.SkipWithError("python could not make the archive");
    for (auto _ : state) {
        auto archive = LiveFolderPluginArchive::open(zip);
        if (!archive) return state.SkipWithError(describe(archive.error()).c_str());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_InstallLargestArchive)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
