// Reading skill files: every turn reads each user skill's SKILL.md again, and the mention
// list filters the offered skills on every keystroke.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MorvaneCore/Skills/SkillFile.h"
#include "MorvaneCore/Skills/SkillMatch.h"
#include "MorvaneCore/Skills/SkillMention.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneKit/Skills/SkillSetup.h"

#include <filesystem>
#include <stdlib.h>

using namespace morvane;

namespace {

// Times the steps a skill goes through, all on text made by sample: parsing and rendering a file,
// choosing skills for a message, suggesting mentions, and a whole set-up from disk. The samples
// share their body, keywords and address pattern and differ only in the number in their name and
// title. SkillMatchInject parses its samples before the clock starts, while SkillSetupFromDisk
// writes them to a temporary folder and reads them back in each pass.
std::string sample(int i) {
    std::string body;
    for (int line = 0; line < 120; ++line) body += "- Step " + std::to_string(line) + ": open the page, read it and check the total.\n";
    return "---\nname: skill-" + std::to_string(i) + "\ntitle: Skill number " + std::to_string(i) +
           "\ndescription: \"Checks invoices: totals, dates and tax.\"\nicon: site:shop.example.com\nplatform: [mac, ipad]\n"
           "autoInject:\n  keywords: [\"invoice\", \"receipt\", 'tax return']\n  url: [\"shop.example.com/orders/**\"]\n"
           "requires: [snapshot, act]\nnotes: |\n  a longer note\n  over two lines # kept\nversion: 2 # comment\n---\n\n" + body;
}

void SkillFileParse(benchmark::State& state) {
    const std::string text = sample(1);
    for (auto _ : state) benchmark::DoNotOptimize(SkillFile::parse(text, true, false));
    // Adds throughput to the result; both factors are widened first so that the product is
    // computed in 64 bits.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(SkillFileParse);

void SkillFileRender(benchmark::State& state) {
    // Parsed once outside the loop, so only rendering is timed; the dereference relies on the
    // sample being valid.
    const SkillFile skill = *SkillFile::parse(sample(1), true, false);
    for (auto _ : state) benchmark::DoNotOptimize(skill.rendered());
}
BENCHMARK(SkillFileRender);

// A turn's choice among a hundred offered skills: mentions, address patterns and keywords.
void SkillMatchInject(benchmark::State& state) {
    std::vector<SkillItem> offered;
    for (int i = 0; i < 100; ++i) offered.push_back({SkillFolder{*SkillFile::parse(sample(i), true, false), {}, {}}, SkillOrigin::yours});
    // The message contains the keywords receipt and tax return, which all hundred samples list,
    // and mentions one skill by name.
    const std::string message = "Please check the receipt from last week and file the tax return, then $skill-7 the rest.";
    for (auto _ : state)
        benchmark::DoNotOptimize(SkillMatch::inject(message, std::string("https://shop.example.com/orders/1234"), offered, {}));
}
BENCHMARK(SkillMatchInject);

void SkillMentionSuggestions(benchmark::State& state) {
    std::vector<SkillMention::Skill> skills;
    for (int i = 0; i < 100; ++i) skills.push_back({"skill-" + std::to_string(i), "Skill number " + std::to_string(i)});
    // Eleven of the hundred titles contain this text: number 4 and numbers 40 to 49.
    for (auto _ : state) benchmark::DoNotOptimize(SkillMention::suggestions("number 4", skills));
}
BENCHMARK(SkillMentionSuggestions);

// A turn's set-up reads every user skill from disk again: a hundred folders, each with its
// SKILL.md and one more file.
void SkillSetupFromDisk(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "skill-bench-XXXXXX").string();
    // mkdtemp fills in the X's in place, hence the writable string.
    const std::filesystem::path data = ::mkdtemp(pattern.data());
    for (int i = 0; i < 100; ++i) {
        // The folder has the same name as the skill that sample(i) declares.
        const auto folder = data / "skills" / ("skill-" + std::to_string(i));
        (void)writeFileAtomically(folder / "SKILL.md", sample(i));
        (void)writeFileAtomically(folder / "reference.md", "More.");
    }
    // The last two names are the tools the samples list under requires.
    const SkillToolNames tools{"read_skill", "snapshot", "act"};
    for (auto _ : state) {
        // The set-up is made inside the loop, so no pass can use what an earlier object holds.
        SkillSetup setup(data, SkillPlatform::mac, tools, {}, {});
        benchmark::DoNotOptimize(setup.turn("the receipt", std::string("https://shop.example.com/orders/1"), {}));
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(SkillSetupFromDisk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
