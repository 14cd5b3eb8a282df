#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Onboarding/MobileFirstRun.h"

using namespace morvane;
using namespace morvane::MobileFirstRun;

TEST(MobileFirstRun, DecidesByTheFirstRuleThatMatches) {
    struct Case {
        std::optional<std::string> asked;
        bool testData, done, hadData, keysMigrated;
        Decision expected;
    };
    for (const auto& c : std::vector<Case>{
             {"YES", true, true, true, true, Decision::show},
             {"yes", false, false, false, false, Decision::hide},
             {"NO", false, false, false, false, Decision::hide},
             {"", false, false, false, false, Decision::hide},
             {"YES ", false, false, false, false, Decision::hide},
             {std::nullopt, false, false, false, false, Decision::show},
             {std::nullopt, true, false, false, false, Decision::hide},
             {std::nullopt, false, true, false, false, Decision::hide},
             {std::nullopt, false, true, true, true, Decision::hide},
             {std::nullopt, false, false, true, false, Decision::hideForGood},
             {std::nullopt, false, false, false, true, Decision::hideForGood},
         }) {
        auto asked = c.asked ? std::optional<std::string_view>(*c.asked) : std::nullopt;
        EXPECT_EQ(decide(asked, c.testData, c.done, c.hadData, c.keysMigrated), c.expected)
            << (c.asked ? "\"" + *c.asked + "\"" : "no answer") << c.testData << c.done << c.hadData << c.keysMigrated;
    }
}

TEST(MobileFirstRun, EarlierDataIsOneOfTheThreeFilesByItsExactName) {
    using Files = std::vector<std::string>;
    struct Case { Files files; bool had; };
    for (const auto& c : std::vector<Case>{
             {{}, false},
             {{"pad-settings.json"}, true},
             {{"notes.txt", "pad-sidebar.json"}, true},
             {{"pad-state.json"}, true},
             {{"Pad-settings.json"}, false},
             {{"old/pad-state.json", "pad-state.json.tmp", "pad-settings.JSON"}, false},
         })
        EXPECT_EQ(hadData(c.files), c.had) << (c.files.empty() ? "" : c.files.front());
    EXPECT_EQ(doneKey, "morvane.firstRunDone");
}

TEST(MobileFirstRun, TheWalkHoldsOnConnectUntilAKeyIsStored) {
    EXPECT_EQ(allCases<Step>(), (std::array{Step::welcome, Step::connect, Step::makeItYours}));
    EXPECT_EQ(next(Step::welcome), Step::connect);
    EXPECT_EQ(next(Step::connect), Step::makeItYours);
    EXPECT_EQ(next(Step::makeItYours), std::nullopt);
    EXPECT_EQ(dot(Step::welcome), 0);
    EXPECT_EQ(dot(Step::connect), 1);
    EXPECT_EQ(dot(Step::makeItYours), 2);
    for (bool key : {false, true}) {
        EXPECT_TRUE(canContinue(Step::welcome, key));
        EXPECT_TRUE(canContinue(Step::makeItYours, key));
        EXPECT_EQ(canContinue(Step::connect, key), key);
    }
    EXPECT_EQ(buttonTitle(Step::welcome), "Continue");
    EXPECT_EQ(buttonTitle(Step::connect), "Continue");
    EXPECT_EQ(buttonTitle(Step::makeItYours), "Start browsing");
    EXPECT_EQ(rawValue(Step::makeItYours), "makeItYours");
    EXPECT_EQ(enumFromRaw<Step>("MakeItYours"), std::nullopt);
}

TEST(MobileFirstRun, ModesProvidersAndTexts) {
    EXPECT_EQ(initialMode, Mode::askFirst);
    EXPECT_EQ(allCases<Mode>(), (std::array{Mode::askFirst, Mode::auto_}));
    EXPECT_EQ(rawValue(Mode::auto_), "auto");
    EXPECT_EQ(enumFromRaw<Mode>("askFirst"), Mode::askFirst);
    EXPECT_EQ(title(Mode::askFirst), "Ask first");
    EXPECT_EQ(detail(Mode::askFirst), "Stops before paying, sending or signing in");
    EXPECT_EQ(title(Mode::auto_), "Auto");
    EXPECT_EQ(detail(Mode::auto_), "Goes ahead without asking first");

    ASSERT_EQ(providers().size(), 3u);
    EXPECT_EQ(providers()[0], (Provider{"anthropic", "Anthropic", "Claude Opus, Sonnet and Haiku 5.5"}));
    EXPECT_EQ(providers()[1], (Provider{"deepseek", "DeepSeek", "V4 Pro and V4.1 Flash"}));
    EXPECT_EQ(providers()[2], (Provider{"mimo", "Xiaomi MiMo", "V2.6 Pro and Flash"}));

    ASSERT_EQ(features().size(), 3u);
    EXPECT_EQ(features()[0].symbol, "cursorarrow.click");
    EXPECT_EQ(features()[1], (Feature{"It asks first", "Anything that spends money, sends a message or signs in waits for your OK.",
                                      "checkmark.shield.fill"}));
    EXPECT_EQ(features()[2].detail, "Press Ctrl+. or tap Take Over and the page is yours again.");
    EXPECT_EQ(connectNote(), "Keys stay in the keyring and go only to their provider.");
    EXPECT_EQ(defaultBrowserDetail(), "Opens the system settings");

    std::vector<std::string> shown{std::string(welcomeTitle), std::string(welcomeSubtitle), std::string(connectTitle),
                                   std::string(connectSubtitle), connectNote(), std::string(skipForNow),
                                   std::string(yoursTitle), std::string(yoursSubtitle), std::string(defaultBrowserTitle),
                                   defaultBrowserDetail(), std::string(modesHeading)};
    for (const auto& f : features()) shown.insert(shown.end(), {f.title, f.detail});
    for (const auto& text : shown)
        for (auto word : PlatformWords::foreignWords) EXPECT_EQ(text.find(word), std::string::npos) << text;
}
