#include <gtest/gtest.h>

#include "MorvaneCore/Settings/MobilePadSettings.h"

using namespace morvane;
using S = MobilePadSettings;

TEST(MacPadSettingsValue, DefaultsRoundTripWithAllMembers) {
    auto json = S().toJSON();
    EXPECT_EQ(json.size(), 28u);
    EXPECT_EQ(json["archiveAfter"], "twelveHours");
    EXPECT_EQ(json["stepLimit"], 60);
    EXPECT_EQ(json["pageZoom"], 1.0);
    EXPECT_TRUE(json["agentAsks"].is_object() && json["agentAsks"].empty());
    EXPECT_TRUE(json["agentNeverReads"].is_array());
    EXPECT_EQ(S::fromJSON(json), S());
    EXPECT_EQ(S::decode("{}"), S());
    EXPECT_FALSE(S::decode("[]"));
    EXPECT_FALSE(S::decode("not json"));
}

TEST(MacPadSettingsValue, ReadsMemberByMember) {
    struct Case { std::string json; std::function<bool(const S&)> holds; };
    for (const auto& c : std::vector<Case>{
             {R"({"archiveAfter":""})", [](const S& s) { return !s.archiveAfter; }},
             {R"({"archiveAfter":null})", [](const S& s) { return s.archiveAfter == AutoArchiveThreshold::twelveHours; }},
             {R"({"archiveAfter":"weekly"})", [](const S& s) { return s.archiveAfter == AutoArchiveThreshold::twelveHours; }},
             {R"({"archiveAfter":7})", [](const S& s) { return s.archiveAfter == AutoArchiveThreshold::twelveHours; }},
             {R"({"archiveAfter":"sevenDays"})", [](const S& s) { return s.archiveAfter == AutoArchiveThreshold::sevenDays; }},
             {R"({"pageZoom":1.15})", [](const S& s) { return s.pageZoom == 1.15; }},
             {R"({"pageZoom":1.1})", [](const S& s) { return s.pageZoom == 1.0; }},
             {R"({"pageZoom":"1.0"})", [](const S& s) { return s.pageZoom == 1.0; }},
             {R"({"stepLimit":200})", [](const S& s) { return s.stepLimit == 200; }},
             {R"({"stepLimit":50})", [](const S& s) { return s.stepLimit == 60; }},
             {R"({"theme":"Dark"})", [](const S& s) { return s.theme == S::Theme::system; }},
             {R"({"theme":"dark"})", [](const S& s) { return s.theme == S::Theme::dark; }},
             {R"({"searchSuggestions":"yes","compactTabRows":true})", [](const S& s) { return s.searchSuggestions && s.compactTabRows; }},
             {R"({"searchSuggestions":false})", [](const S& s) { return !s.searchSuggestions; }},
             {R"({"shortcuts":{"newTab":{"key":"y","modifiers":1},"bogus":{"key":"k","modifiers":1}}})",
              [](const S& s) { return s.shortcuts.size() == 1 && s.shortcuts.at("newTab").key == "y"; }},
             {R"({"shortcuts":{"newTab":{"key":"y"}}})", [](const S& s) { return s.shortcuts.empty(); }},
             {R"({"shortcuts":[1]})", [](const S& s) { return s.shortcuts.empty(); }},
             {R"({"skills":{"a":true,"b":1},"agentScripts":{"x.test":false}})",
              [](const S& s) { return s.skills.empty() && s.agentScripts.at("x.test") == false; }},
             {R"({"agentNeverActsOn":["b","a"],"agentNeverReads":["a",2]})",
              [](const S& s) { return s.agentNeverActsOn == std::vector<std::string>{"b", "a"} && s.agentNeverReads.empty(); }},
         }) {
        auto s = S::decode(c.json);
        ASSERT_TRUE(s) << c.json;
        EXPECT_TRUE(c.holds(*s)) << c.json;
    }
    S never;
    never.archiveAfter.reset();
    EXPECT_EQ(never.toJSON()["archiveAfter"], "");
    EXPECT_EQ(S::fromJSON(never.toJSON()), never);
}

TEST(MacPadSettingsValue, ZoomStepsAndLabels) {
    EXPECT_EQ(S::zoom(1.0, 1), 1.15);
    EXPECT_EQ(S::zoom(1.0, -2), 0.75);
    EXPECT_EQ(S::zoom(3.0, 1), 3.0);
    EXPECT_EQ(S::zoom(0.5, -1), 0.5);
    EXPECT_EQ(S::zoom(1.1, 1), 1.15);
    EXPECT_EQ(S::percent(0.85), "85%");
    EXPECT_EQ(S::percent(1.15), "115%");
    EXPECT_EQ(S::labelArchiveAfter(std::nullopt), "Never");
    EXPECT_EQ(S::label(S::Theme::system), "Match iPad");
    EXPECT_EQ(S::label(S::Effort::medium), "Medium");
}
