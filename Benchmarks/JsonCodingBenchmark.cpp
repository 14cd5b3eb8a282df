// Record coding through the JSON helpers: a tab-list-sized file of small records.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Foundation/UUID.h"

using namespace morvane;

namespace {

// Times turning records into JSON text and back, then parsing addresses and reading observed
// values. The JSON library finds the two conversion functions below by the record's type, so
// encoding a list or decoding one runs them once per record without naming them. Inputs are built
// before each loop and stay out of the time.
struct Entry {
    UUID id;
    std::string url;
    std::string title;
    std::optional<std::string> home;
    Date added;
    int visits = 0;
    bool pinned = false;
};

// The braces replace all of j, so home has to be added after them; put first, it would be lost.
void to_json(Json& j, const Entry& e) {
    j = {{"id", e.id}, {"url", e.url}, {"title", e.title}, {"added", e.added}, {"visits", e.visits}, {"pinned", e.pinned}};
    jsonSetIfPresent(j, "home", e.home);
}

// The key names must match those written by to_json. Only the id is read as required; the other
// fields are given a default or are optional.
void from_json(const Json& j, Entry& e) {
    e.id = jsonRequire<UUID>(j, "id");
    e.url = jsonValue(j, "url", "");
    e.title = jsonValue(j, "title", "");
    e.home = jsonOptional<std::string>(j, "home");
    e.added = jsonValue(j, "added", referenceDate());
    e.visits = jsonValue(j, "visits", 0);
    e.pinned = jsonValue(j, "pinned", false);
}

std::vector<Entry> entries(std::size_t count) {
    std::vector<Entry> out;
    for (std::size_t i = 0; i < count; ++i) {
        // Every third record has a home, starting with the first, which makes 167 of 500. The dash
        // and the accented letter put multi-byte text through the coder, and the 61.5 second step
        // gives every second date a half second.
        out.push_back({UUID::random(), "https://example.com/articles/" + std::to_string(i) + "?ref=sidebar",
                       "Article number " + std::to_string(i) + " — a café review", i % 3 ? std::nullopt : std::optional<std::string>("https://example.com/"),
                       dateFromReferenceSeconds(780000000.0 + double(i) * 61.5), int(i % 17), i % 5 == 0});
    }
    return out;
}

void BM_EncodeRecords(benchmark::State& state) {
    auto list = entries(500);
    for (auto _ : state) {
        // Built inside the loop, so converting the records is timed along with writing the text.
        Json j = {{"tabs", list}};
        auto text = encodeJson(j);
        benchmark::DoNotOptimize(text);
    }
    // The 500 must follow the count passed to entries, or the rate per item is wrong.
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_EncodeRecords);

void BM_DecodeRecordsLeniently(benchmark::State& state) {
    auto text = encodeJson(Json{{"tabs", entries(500)}});
    for (auto _ : state) {
        auto j = parseJson(text);
        auto list = decodeLenientList<Entry>(*j, "tabs");
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * 500);
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_DecodeRecordsLeniently);

void BM_RoundTripRecords(benchmark::State& state) {
    auto list = entries(500);
    for (auto _ : state) {
        auto text = encodeJson(Json{{"tabs", list}});
        // The parsed value lives only until the end of this statement; the records own their
        // strings, so back can outlive it.
        auto back = decodeLenientList<Entry>(*parseJson(text), "tabs");
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_RoundTripRecords);

void BM_ParseURL(benchmark::State& state) {
    std::vector<std::string> texts;
    for (int i = 0; i < 500; ++i) texts.push_back("https://user@www.example.com:8443/a/b/c" + std::to_string(i) + ".html?q=" + std::to_string(i) + "&x=%20y#top");
    for (auto _ : state) {
        // One pass parses all 500 addresses, so the reported time is for the whole batch.
        for (const auto& t : texts) benchmark::DoNotOptimize(URL::parse(t));
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_ParseURL);

class Model : public Observable {
public:
    Observed<int> value{this, 0};
};

// A tracked read plus a change that fires the handler: the cost a redraw pays per property.
void BM_ObservationTrackAndFire(benchmark::State& state) {
    Model model;
    int fired = 0;
    for (auto _ : state) {
        // Tracking is set up anew on each pass, so its cost is counted every time.
        withObservationTracking([&] { return model.value.get(); }, [&] { ++fired; });
        // Adding one means the new value always differs from the old.
        model.value = model.value.peek() + 1;
    }
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_ObservationTrackAndFire);

void BM_UntrackedRead(benchmark::State& state) {
    Model model;
    // The same read as above but outside any tracking, which shows the cost of the read alone.
    for (auto _ : state) benchmark::DoNotOptimize(model.value.get());
}
BENCHMARK(BM_UntrackedRead);

}  // namespace

BENCHMARK_MAIN();
