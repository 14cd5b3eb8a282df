#include "MorvaneCore/Onboarding/MobileFirstRun.h"

#include <algorithm>

#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane::MobileFirstRun {

const std::string& connectNote() {
    static const std::string text = "Keys stay in " + std::string(PlatformWords::keyStore) + " and go only to their provider.";
    return text;
}

const std::string& defaultBrowserDetail() {
    static const std::string text = "Opens " + std::string(PlatformWords::systemSettings);
    return text;
}

std::span<const Feature> features() {
    static const std::array<Feature, 3> rows{{
        {"It works in your tabs", "Ask from any page. It reads, clicks, types and opens tabs while you watch.", "cursorarrow.click"},
        {"It asks first", "Anything that spends money, sends a message or signs in waits for your OK.", "checkmark.shield.fill"},
        {"You can always take over", "Press " + PlatformWords::chord(".") + " or tap Take Over and the page is yours again.",
         "hand.point.up.left.fill"},
    }};
    return rows;
}

std::span<const Provider> providers() {
    static const std::array<Provider, 3> rows{{
        {"anthropic", "Anthropic", "Claude Opus, Sonnet and Haiku 5.5"},
        {"deepseek", "DeepSeek", "V4 Pro and V4.1 Flash"},
        {"mimo", "Xiaomi MiMo", "V2.6 Pro and Flash"},
    }};
    return rows;
}

std::string_view title(Mode mode) { return mode == Mode::askFirst ? "Ask first" : "Auto"; }

std::string_view detail(Mode mode) {
    return mode == Mode::askFirst ? "Stops before paying, sending or signing in" : "Goes ahead without asking first";
}

Decision decide(std::optional<std::string_view> asked, bool testData, bool done, bool hadData, bool keysMigrated) {
    if (asked) return *asked == "YES" ? Decision::show : Decision::hide;
    if (testData || done) return Decision::hide;
    if (hadData || keysMigrated) return Decision::hideForGood;
    return Decision::show;
}

bool hadData(std::span<const std::string> files) {
    return std::ranges::any_of(files, [](const std::string& name) { return std::ranges::find(dataFiles, name) != dataFiles.end(); });
}

std::optional<Step> next(Step after) {
    switch (after) {
        case Step::welcome: return Step::connect;
        case Step::connect: return Step::makeItYours;
        case Step::makeItYours: break;
    }
    return std::nullopt;
}

int dot(Step step) { return static_cast<int>(step); }

bool canContinue(Step step, bool hasKey) { return step != Step::connect || hasKey; }

std::string_view buttonTitle(Step step) { return step == Step::makeItYours ? "Start browsing" : "Continue"; }

}  // namespace morvane::MobileFirstRun
