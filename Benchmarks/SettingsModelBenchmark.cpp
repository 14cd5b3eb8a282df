// The settings model's hot paths: the desktop settings search at every keystroke, reading and
// writing the desktop settings record (at launch and three times per sync merge), and key
// matching on every key press.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MorvaneCore/Settings/AppSettings.h"
#include "MorvaneCore/Settings/SettingsIndex.h"
#include "MorvaneCore/Shortcuts/KeyChord.h"

using namespace morvane;

namespace {

// Typing "block ads" one keystroke at a time; target under 2 ms a keystroke.
void BM_DesktopSettingsSearchPerKeystroke(benchmark::State& state) {
    const std::string query = "block ads";
    SettingsIndex::search("warm", 20);
    std::size_t length = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SettingsIndex::search(std::string_view(query).substr(0, length), 20));
        length = length % query.size() + 1;
    }
}
BENCHMARK(BM_DesktopSettingsSearchPerKeystroke)->Unit(benchmark::kMicrosecond);

AppSettings busySettings() {
    AppSettings s;
    for (int i = 0; i < 40; ++i) {
        s.developerHosts.insert("dev" + std::to_string(i) + ".test");
        s.autoPictureInPictureSites["video" + std::to_string(i) + ".test"] = i % 2;
        s.customBlocklists.push_back("https://lists.test/" + std::to_string(i) + ".txt");
        s.keepActiveSites.push_back({UUID::random(), "mail" + std::to_string(i) + ".test", true});
        s.linkRoutes.push_back({UUID::random(), LinkMatchStyle::contains, "route" + std::to_string(i), LinkDestination::inSpace(UUID::random())});
    }
    s.personalBlockFilters = std::string(2000, 'a');
    return s;
}

// Targets under 1 ms each.
void BM_AppSettingsDecode(benchmark::State& state) {
    const std::string text = busySettings().encode();
    for (auto _ : state) benchmark::DoNotOptimize(AppSettings::decode(text));
}
BENCHMARK(BM_AppSettingsDecode)->Unit(benchmark::kMicrosecond);

void BM_AppSettingsEncode(benchmark::State& state) {
    const AppSettings s = busySettings();
    for (auto _ : state) benchmark::DoNotOptimize(s.encode());
}
BENCHMARK(BM_AppSettingsEncode)->Unit(benchmark::kMicrosecond);

// A press matched against a catalogue of 150 actions with two chords each, found at the end
// by position only (the slowest walk); target under 0.1 ms a press.
void BM_KeyMatchingOverTheCatalogue(benchmark::State& state) {
    struct Action { std::string name; std::vector<KeyChord> chords; };
    std::vector<Action> catalogue;
    const std::string keys = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 149; ++i)
        catalogue.push_back({"action" + std::to_string(i),
                             {{std::string(1, keys[i % keys.size()]), KeyChord::Modifiers::command | KeyChord::Modifiers::shift * (i / 36 % 2)},
                              {std::string(1, keys[(i + 7) % keys.size()]), KeyChord::Modifiers::option}}});
    catalogue.push_back({"previousSpace", {{"[", KeyChord::Modifiers::command | KeyChord::Modifiers::control}}});
    const KeyChord::Press press{"ü", 33, KeyChord::Modifiers::command | KeyChord::Modifiers::control};
    const KeyChord::Typable typable = [](std::string_view key) { return key != "["; };
    auto chords = [](const Action& a) -> const std::vector<KeyChord>& { return a.chords; };
    for (auto _ : state) benchmark::DoNotOptimize(KeyChord::first(catalogue, chords, press, typable));
}
BENCHMARK(BM_KeyMatchingOverTheCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
