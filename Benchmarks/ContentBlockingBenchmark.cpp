// Content blocking on the real EasyList and EasyPrivacy that Debian packages: reading a list
// (target under 1 s, filters compiled on first use), the URL matcher per request (target under
// 0.1 ms median warm), the per-host hiding style sheet per page load (target under 2 ms), the
// conversion to content-rule JSON (the rules made again from the lists' packed lines, and
// their JSON), and WebKitGTK's compile of both lists into a store (no
// target: that time is WebKit's), with the compiled size. Network rules for the Chromium engine:
// the desktop list reader over EasyList and compiling both lists' network lines with 150,000
// host names (together under 1 s), the conversion of 150,000 such rules into WebKit lists
// (target under 300 ms, and 200 MB of peak growth), and the tablet and phone list's rules for
// 150,000 domains (target under 150 ms). Scriptlet and procedural tables: `add` over the uBlock
// lists and EasyList together, about 110,000 lines (target under 200 ms each), and the lookups
// for one page's host (target under 50 µs). The matcher's bounds: what compiled filters keep
// after long addresses, and one question on a long address. Reading, warm matching and the
// memory held after reading, and again after the rules were asked for once (target at most
// twice the independent engine's in each, its list text not counted) are printed beside an independent engine's on the same lists and requests (npm
// @ghostery/adblocker, installed into the build folder; its figures are left out, with why,
// when node or npm is missing), with our figure's ratio to it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>

#include <glib.h>
#include <webkit/webkit.h>

#include "MorvaneCore/ContentBlocking/DesktopFilterList.h"
#include "MorvaneCore/ContentBlocking/DesktopHidingRules.h"
#include "MorvaneCore/ContentBlocking/DesktopNetworkRules.h"
#include "MorvaneCore/ContentBlocking/FilterList.h"
#include "MorvaneCore/ContentBlocking/MobileBlocklist.h"
#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/ContentBlocking/ProceduralHiding.h"
#include "MorvaneCore/ContentBlocking/Scriptlets.h"
#include "MorvaneCore/ContentBlocking/WebKitContentRules.h"
#include "MorvaneCore/ContentBlocking/FilterListMatcher.h"
#include "MorvaneCore/Foundation/Json.h"
#include "Tests/Support/BlockListAssets.h"
#include "Tests/Support/BlockListRequests.h"
#include "Tests/Support/PeakMemory.h"

using namespace morvane;

namespace {

const std::optional<std::string>& easyList() {
    static const auto text = test::blockListText("easylist.txt");
    return text;
}
const std::optional<std::string>& easyPrivacy() {
    static const auto text = test::blockListText("easyprivacy.txt");
    return text;
}
bool skipWithoutLists(benchmark::State& state) {
    if (easyList() && easyPrivacy()) return false;
    static const std::string message = test::missingBlockListsMessage();
    state.SkipWithError(message.c_str());
    return true;
}

const FilterList& bothLists() {
    static const FilterList lists = FilterList(*easyList()).merging(FilterList(*easyPrivacy()));
    return lists;
}

struct Request {
    const char* url;
    const char* page;
    FilterList::RequestType type = FilterList::RequestType::script;
};
// Page loads as they come: trackers, ad scripts and the page's own files.
const std::vector<Request> requests{
    {"https://www.googletagmanager.com/gtm.js?id=GTM-ABC123", "news.example.com"},
    {"https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js?client=ca-pub-1", "blog.example.org"},
    {"https://cdn.example.com/assets/app.3f2a1b.js", "www.example.com"},
    {"https://www.example.com/images/logo.png", "www.example.com", FilterList::RequestType::image},
    {"https://connect.facebook.net/en_US/fbevents.js", "shop.example.co.uk"},
    {"https://fonts.googleapis.com/css?family=Roboto:400,700", "www.example.com", FilterList::RequestType::stylesheet},
    {"https://static.doubleclick.net/instream/ad_status.js", "video.example.com"},
    {"https://api.example.com/v1/items?page=2&sort=recent", "app.example.com", FilterList::RequestType::xmlhttprequest},
    {"https://www.google-analytics.com/analytics.js", "www.example.net"},
    {"https://images.example.org/banner/ad/300x250.jpg", "www.example.org", FilterList::RequestType::image},
    {"https://example.com/wp-content/plugins/slider/js/slider.min.js?ver=1.2.3", "example.com"},
    {"https://cdn.jsdelivr.net/npm/jquery@3.7.1/dist/jquery.min.js", "docs.example.com"},
    {"https://securepubads.g.doubleclick.net/tag/js/gpt.js", "weather.example.com"},
    {"https://sb.scorecardresearch.com/beacon.js", "sports.example.com"},
    {"https://www.example.com/api/track?event=view&id=42", "www.example.com", FilterList::RequestType::xmlhttprequest},
    {"https://media.example.net/videos/intro.mp4", "www.example.net", FilterList::RequestType::media},
};

const char* typeName(FilterList::RequestType type) {
    switch (type) {
    case FilterList::RequestType::image: return "image";
    case FilterList::RequestType::stylesheet: return "stylesheet";
    case FilterList::RequestType::xmlhttprequest: return "xmlhttprequest";
    case FilterList::RequestType::media: return "media";
    default: return "script";
    }
}

// The peer's figures from one run of its script, or why there are none.
struct Peer {
    double readEasyListMs = 0, readBothMs = 0, heldMiB = 0, perRequestUs = 0;
    std::string missing;
};

std::string output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        if (pclose(pipe) != 0) out.clear();
    }
    return out;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

const Peer& peer() {
    static const Peer figures = [] {
        Peer out;
        const auto easyListPath = test::blockListAsset("easylist.txt"), easyPrivacyPath = test::blockListAsset("easyprivacy.txt");
        if (!easyListPath || !easyPrivacyPath) {
            out.missing = test::missingBlockListsMessage();
            return out;
        }
        const std::filesystem::path source = std::filesystem::path(MORVANE_FIXTURES_DIR).parent_path().parent_path();
        const std::filesystem::path peers = std::filesystem::path(MORVANE_BINARY_DIR) / "npm-peers";
        const std::filesystem::path log = std::filesystem::path(MORVANE_ARTIFACTS_DIR) / "blocking-peer.log";
        std::filesystem::create_directories(log.parent_path());
        if (output("command -v node").empty()) {
            out.missing = "node is not installed (scripts/install-deps installs it)";
            return out;
        }
        if (std::system((quoted((source / "scripts" / "npm-peers").string()) + " " + quoted(peers.string()) + " @ghostery/adblocker@2 2>" +
                         quoted(log.string()))
                            .c_str()) != 0) {
            out.missing = "@ghostery/adblocker could not be installed from npm (see " + log.string() + ")";
            return out;
        }
        const std::filesystem::path pairs = std::filesystem::path(MORVANE_ARTIFACTS_DIR) / "blocking-benchmark-pairs.txt";
        {
            std::ofstream file(pairs);
            for (const auto& r : requests) file << typeName(r.type) << ' ' << r.url << ' ' << r.page << '\n';
        }
        const std::string text = output("node --expose-gc " + quoted(std::string(MORVANE_FIXTURES_DIR) + "/content-blocking/peer-benchmark.cjs") + " " +
                                        quoted(peers.string()) + " " + quoted(pairs.string()) + " " + quoted(*easyListPath) + " " +
                                        quoted(*easyPrivacyPath) + " 2>>" + quoted(log.string()));
        try {
            const Json figures = Json::parse(text);
            out.readEasyListMs = figures.at("readEasyListMs").get<double>();
            out.readBothMs = figures.at("readBothMs").get<double>();
            out.heldMiB = figures.at("heldMiB").get<double>();
            out.perRequestUs = figures.at("perRequestUs").get<double>();
        } catch (...) {
            out.missing = "the peer's script gave no figures (see " + log.string() + ")";
        }
        return out;
    }();
    return figures;
}

// Puts the peer's figure and our ratio to it beside ours, or says why there is no peer.
void besidePeer(benchmark::State& state, const char* name, double ours, double theirs) {
    if (!peer().missing.empty()) {
        state.SetLabel("no peer: " + peer().missing);
        return;
    }
    state.counters[std::string("peer_") + name] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

template <class Work> double fastestMs(benchmark::State& state, Work work) {
    double best = 1e300;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_ReadEasyList(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    const double ms = fastestMs(state, [] { benchmark::DoNotOptimize(FilterList(*easyList())); });
    state.counters["rules"] = static_cast<double>(FilterList(*easyList()).rules().size());
    besidePeer(state, "ms", ms, peer().readEasyListMs);
}
BENCHMARK(BM_ReadEasyList)->Unit(benchmark::kMillisecond);

void BM_ReadBothLists(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    const double ms = fastestMs(state, [] { benchmark::DoNotOptimize(FilterList(*easyList()).merging(FilterList(*easyPrivacy()))); });
    besidePeer(state, "ms", ms, peer().readBothMs);
}
BENCHMARK(BM_ReadBothLists)->Unit(benchmark::kMillisecond);

void BM_BlocksWarm(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    const FilterList& lists = bothLists();
    peer();  // its run is not timed here
    std::size_t blocked = 0;
    for (const auto& r : requests) blocked += lists.blocks(r.url, r.page, r.type);  // compiles what the table needs
    std::size_t i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto& r = requests[i];
        benchmark::DoNotOptimize(lists.blocks(r.url, r.page, r.type));
        i = (i + 1) % requests.size();
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["blocked_of_16"] = static_cast<double>(blocked);
    besidePeer(state, "us", us, peer().perRequestUs);
}
BENCHMARK(BM_BlocksWarm)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The heap in use, the blocks malloc maps on their own (the large ones) included.
double heldMiB() {
    const auto info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The heap both lists hold once read, again after every request made from their lines has
// been asked once (the compiled filters kept between questions are bounded, so it barely
// grows), and again after the content-rule builder has asked for their rules once and dropped
// what it made (the lists keep none of it). The heap at the builder's peak is shown too: that
// is the rules themselves, which the builder holds while it splits them into lists.
void BM_MemoryHeld(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    peer();
    const auto corpus = test::requestsFromLists({*easyList(), *easyPrivacy()});
    double held = 0, afterCorpus = 0, whileBuilt = 0, afterRules = 0, afterJSON = 0, firstAskMs = 0;
    std::size_t compiled = 0;
    for (auto _ : state) {
        const double before = heldMiB();
        const FilterList lists = FilterList(*easyList()).merging(FilterList(*easyPrivacy()));
        held = heldMiB() - before;
        for (const auto& r : corpus) benchmark::DoNotOptimize(lists.blocks(r.url, r.page, *FilterList::requestType(r.type)));
        afterCorpus = heldMiB() - before;
        compiled = 0;
        for (const auto* matcher : lists.matchers()) compiled += matcher->compiledFilters();
        {
            const auto start = std::chrono::steady_clock::now();
            const auto built = MobileBlocklist::customRuleLists({}, {lists}, MobileBlocklist::customChunkSize);
            firstAskMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            whileBuilt = heldMiB() - before;
            benchmark::DoNotOptimize(built);
        }
        afterRules = heldMiB() - before;
        benchmark::DoNotOptimize(lists.contentRulesJSON());
        afterJSON = heldMiB() - before;
    }
    state.counters["held_MiB"] = held;
    state.counters["after_corpus_MiB"] = afterCorpus;
    state.counters["builder_peak_MiB"] = whileBuilt;
    state.counters["after_rules_MiB"] = afterRules;
    state.counters["after_json_MiB"] = afterJSON;
    state.counters["first_ask_ms"] = firstAskMs;
    state.counters["corpus_requests"] = static_cast<double>(corpus.size());
    state.counters["compiled_kept"] = static_cast<double>(compiled);
    besidePeer(state, "MiB", held, peer().heldMiB);
    if (peer().missing.empty() && peer().heldMiB > 0) state.counters["after_rules_ratio"] = afterRules / peer().heldMiB;
}
BENCHMARK(BM_MemoryHeld)->Unit(benchmark::kMillisecond)->Iterations(1);

// What compiled filters hold after questions on long addresses: 128 patterns, each asked once
// with a 200 KB address (target: the matcher's own budget, a few MiB, not one address per
// filter kept).
void BM_MemoryAfterLongAddresses(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 128; ++i) text += "/p" + std::to_string(i) + "x[0-9]+y/\n";
    const std::string filler(200 * 1024, 'a');
    double grown = 0;
    std::size_t kept = 0, keptBytes = 0;
    for (auto _ : state) {
        const FilterList list(text);
        const double before = heldMiB();
        for (int i = 0; i < 32; ++i)
            for (int j = i; j < 128; j += 32)
                benchmark::DoNotOptimize(list.blocks("https://s.example/" + filler + "/p" + std::to_string(j) + "x1y", "q.example",
                                                     FilterList::RequestType::script));
        grown = heldMiB() - before;
        kept = list.matchers().front()->compiledFilters();
        keptBytes = list.matchers().front()->compiledBytes();
    }
    state.counters["grown_MiB"] = grown;
    state.counters["compiled_kept"] = static_cast<double>(kept);
    state.counters["compiled_bytes"] = static_cast<double>(keptBytes);
}
BENCHMARK(BM_MemoryAfterLongAddresses)->Unit(benchmark::kMillisecond)->Iterations(1);

// One question on a 122 KB address whose words file 20,000 rules, none matching (target: the
// question's own budget, tens of milliseconds, rather than a pass over the address per rule).
void BM_QuestionOnALongAddress(benchmark::State& state) {
    std::string text, address = "https://s.example/?";
    for (int i = 0; i < 20000; ++i) {
        text += "-w" + std::to_string(i) + "-zz\n";
        address += "-w" + std::to_string(i);
    }
    address += "-";
    const FilterList list(text);
    for (auto _ : state) benchmark::DoNotOptimize(list.blocks(address, "p.example", FilterList::RequestType::script));
    state.counters["address_bytes"] = static_cast<double>(address.size());
}
BENCHMARK(BM_QuestionOnALongAddress)->Unit(benchmark::kMillisecond);

void BM_HidingStyleSheetPerPage(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    std::vector<std::string> lines;
    for (const auto* text : {&*easyList(), &*easyPrivacy()})
        for (auto line : ParsedBlocklist::lines(*text)) lines.emplace_back(ParsedBlocklist::trimmed(line));
    const DesktopHidingRules rules(lines);
    const char* hosts[] = {"www.example.com", "news.example.co.uk", "shop.example.org", "video.example.net"};
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        const std::string css = rules.css(hosts[i]);
        bytes = css.size();
        benchmark::DoNotOptimize(css);
        i = (i + 1) % 4;
    }
    state.counters["css_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HidingStyleSheetPerPage)->Unit(benchmark::kMillisecond);

void BM_ContentRuleJSON(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    const auto rules = bothLists().rules();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string json = FilterList::json(rules);
        bytes = json.size();
        benchmark::DoNotOptimize(json);
    }
    state.counters["rules"] = static_cast<double>(rules.size());
    state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ContentRuleJSON)->Unit(benchmark::kMillisecond);

// The rules made again from both lists' packed lines, as the content-rule builder asks for
// them, and their content-rule JSON written as they are made.
void BM_RulesFromTheLists(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    std::size_t rules = 0;
    for (auto _ : state) {
        const auto written = bothLists().written();
        rules = written.cancellable.size() + written.hiding.size() + written.exceptions.size() + written.important.size();
        benchmark::DoNotOptimize(written);
    }
    state.counters["rules"] = static_cast<double>(rules);
}
BENCHMARK(BM_RulesFromTheLists)->Unit(benchmark::kMillisecond);

void BM_ContentRulesJSONFromTheLists(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string json = bothLists().contentRulesJSON();
        bytes = json.size();
        benchmark::DoNotOptimize(json);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ContentRulesJSONFromTheLists)->Unit(benchmark::kMillisecond);

void BM_WebKitCompile(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    const std::string json = FilterList::json(bothLists().rules());
    char pattern[] = "/tmp/morvane-bench-rules-XXXXXX";
    const std::filesystem::path folder = g_mkdtemp(pattern);
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder.c_str());
    bool failed = false;
    for (auto _ : state) {
        struct Out { bool done = false; bool ok = false; } out;
        GBytes* source = g_bytes_new(json.data(), json.size());
        webkit_user_content_filter_store_save(
            store, "morvane-block-list-bench", source, nullptr,
            [](GObject* object, GAsyncResult* result, gpointer data) {
                auto* o = static_cast<Out*>(data);
                GError* error = nullptr;
                WebKitUserContentFilter* filter =
                    webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(object), result, &error);
                o->ok = filter != nullptr;
                if (filter) webkit_user_content_filter_unref(filter);
                if (error) g_error_free(error);
                o->done = true;
            },
            &out);
        g_bytes_unref(source);
        while (!out.done) g_main_context_iteration(nullptr, TRUE);
        failed = failed || !out.ok;
    }
    std::uintmax_t size = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) size += entry.file_size();
    state.counters["compiled_bytes"] = static_cast<double>(size);
    g_object_unref(store);
    std::filesystem::remove_all(folder);
    if (failed) state.SkipWithError("WebKit refused the converted lists");
}
BENCHMARK(BM_WebKitCompile)->Unit(benchmark::kMillisecond)->Iterations(2);

std::vector<std::string> networkLines() {
    std::vector<std::string> out;
    for (const auto* text : {&*easyList(), &*easyPrivacy()})
        for (std::string_view line : ParsedBlocklist::lines(*text)) {
            line = ParsedBlocklist::trimmed(line);
            if (!line.empty() && !line.starts_with("!") && !ParsedBlocklist::isHidingRule(line)) out.emplace_back(line);
        }
    return out;
}

std::vector<std::string> hostNames(std::size_t count) {
    std::vector<std::string> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back("tracker" + std::to_string(i * 7919 % count) + ".ads" + std::to_string(i % 97) + ".example");
    return out;
}

void BM_NetworkRuleCompile(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    const auto lines = networkLines();
    const auto hosts = hostNames(150000);
    std::size_t rules = 0;
    for (auto _ : state) {
        auto compiled = DesktopNetworkRules::compile(hosts, lines);
        rules = compiled.size();
        benchmark::DoNotOptimize(compiled);
    }
    state.counters["lines"] = static_cast<double>(lines.size());
    state.counters["rules"] = static_cast<double>(rules);
}
BENCHMARK(BM_NetworkRuleCompile)->Unit(benchmark::kMillisecond);

// 150,000 rules: both lists' accepted network lines, one rule each, repeated to the count.
std::vector<DesktopNetworkRules::Rule> manyRules() {
    std::vector<DesktopNetworkRules::Filter> filters;
    for (const auto& line : networkLines())
        if (auto filter = DesktopNetworkRules::parse(line)) filters.push_back(std::move(*filter));
    std::vector<DesktopNetworkRules::Rule> rules;
    rules.reserve(150000);
    for (std::size_t i = 0; rules.size() < 150000; ++i) {
        const auto& filter = filters[i % filters.size()];
        rules.push_back({static_cast<std::int64_t>(i) + 1, filter.priority, {filter.allow ? "allow" : "block"}, filter.condition});
    }
    return rules;
}

void BM_WebKitConversion(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    const auto rules = manyRules();
    std::size_t bytes = 0, lists = 0, objects = 0;
    for (auto _ : state) {
        auto built = WebKitContentRules::build(rules);
        if (!built) {
            state.SkipWithError(built.error().c_str());
            return;
        }
        lists = built->lists.size();
        objects = built->rules;
        bytes = 0;
        for (const auto& list : built->lists) bytes += list.size();
        benchmark::DoNotOptimize(built);
    }
    state.counters["lists"] = static_cast<double>(lists);
    state.counters["rule_objects"] = static_cast<double>(objects);
    state.counters["json_bytes"] = static_cast<double>(bytes);
    state.counters["peak_MiB"] = static_cast<double>(test::peakMemoryGrowth([&] { benchmark::DoNotOptimize(WebKitContentRules::build(rules)); })) /
                                 (1024.0 * 1024.0);
}
BENCHMARK(BM_WebKitConversion)->Unit(benchmark::kMillisecond);

void BM_TabletDomainRules(benchmark::State& state) {
    const auto domains = hostNames(150000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string json = MobileBlocklist::rulesJSON(domains);
        bytes = json.size();
        benchmark::DoNotOptimize(json);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TabletDomainRules)->Unit(benchmark::kMillisecond);

// The uBlock lists Debian packages, then EasyList: the lines as the list reader hands them on.
const std::vector<std::string_view>& pageRuleLines() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (const char* name : {"filters.min.txt", "quick-fixes.min.txt", "privacy.min.txt", "unbreak.min.txt", "badware.min.txt"})
            if (auto text = test::blockListText(name, "ublock")) out.push_back(std::move(*text));
        return out;
    }();
    static const std::vector<std::string_view> lines = [] {
        std::vector<std::string_view> out;
        for (const auto& text : texts)
            for (auto line : ParsedBlocklist::lines(text)) out.push_back(line);
        if (easyList())
            for (auto line : ParsedBlocklist::lines(*easyList())) out.push_back(line);
        return out;
    }();
    return lines;
}

constexpr const char* pageHosts[] = {"www.youtube.com", "news.example.com", "shop.example.co.uk", "www.facebook.com",
                                     "edition.cnn.com", "www.reddit.com", "video.example.de", "twitter.com"};

void BM_DesktopListRead(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    CachedBlocklist entry;
    for (auto _ : state) {
        entry = DesktopHidingRules::read(*easyList(), std::string(DesktopFilterList::easyListAddress), Date{});
        benchmark::DoNotOptimize(entry);
    }
    state.counters["hiding"] = static_cast<double>(entry.hidingRules.size());
    state.counters["network"] = static_cast<double>(entry.networkRules.size());
    state.counters["skipped"] = static_cast<double>(entry.skippedRules);
}
BENCHMARK(BM_DesktopListRead)->Unit(benchmark::kMillisecond);

std::vector<Scriptlets::Call> found(const ScriptletTable& table, std::string_view host) { return table.calls(host); }
std::vector<std::string> found(const ProceduralTable& table, std::string_view host) { return table.selectors(host); }

template <class Table> void BM_PageRuleAdd(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    const auto& lines = pageRuleLines();
    std::int64_t count = 0;
    for (auto _ : state) {
        Table table;
        table.add(lines, true);
        count = table.count();
        benchmark::DoNotOptimize(table);
    }
    state.counters["lines"] = static_cast<double>(lines.size());
    state.counters["rules"] = static_cast<double>(count);
}
BENCHMARK_TEMPLATE(BM_PageRuleAdd, ScriptletTable)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PageRuleAdd, ProceduralTable)->Unit(benchmark::kMillisecond);

template <class Table> void BM_PageRulesPerHost(benchmark::State& state) {
    if (skipWithoutLists(state)) return;
    Table table;
    table.add(pageRuleLines(), true);
    std::size_t i = 0, entries = 0;
    for (auto _ : state) {
        auto here = found(table, pageHosts[i++ % std::size(pageHosts)]);
        entries += here.size();
        benchmark::DoNotOptimize(here);
    }
    state.counters["per_host"] = static_cast<double>(entries) / static_cast<double>(state.iterations());
}
BENCHMARK_TEMPLATE(BM_PageRulesPerHost, ScriptletTable)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PageRulesPerHost, ProceduralTable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
