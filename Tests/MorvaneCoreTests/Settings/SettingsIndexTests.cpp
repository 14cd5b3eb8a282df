/*
 * Checks the searchable index of settings on the pad and the Mac, along with the rules that pick a
 * Mac settings section and keep a single settings tab. Searches return entries grouped by section,
 * which a helper flattens into one string so that grouping, order and content are compared
 * together. The same section type serves both indexes, but the Mac leaves some sections out, so a
 * query can succeed in one and find nothing in the other.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Agent/MacConfirmMode.h"
#include "MorvaneCore/Settings/MacSettings.h"
#include "MorvaneCore/Settings/MobilePadSettingsIndex.h"
#include "MorvaneCore/Tabs/MacTabs.h"

using namespace morvane;
using S = MobilePadSettingsSection;

namespace {
// "section: id id | section: id" for comparing a whole result at once.
std::string shape(const std::vector<MobilePadSettingsIndex::Group>& groups) {
    // Order is kept as returned, so a change in ranking fails a comparison just as a missing entry
    // does. No groups gives an empty string.
    std::string out;
    for (const auto& [section, entries] : groups) {
        if (!out.empty()) out += " | ";
        out += std::string(rawValue(section)) + ":";
        for (const auto& e : entries) out += " " + e.id;
    }
    return out;
}
}  // namespace

// A query of nothing but white space finds nothing rather than everything. Case and accents are
// folded on comparison, and an accented letter matches whether it is one code point (U+00E9) or a
// plain "e" followed by the combining mark U+0301.
TEST(SettingsIndexSearch, FoldsCaseAndDiacriticsAndPutsTitleMatchesFirst) {
    struct Case { std::string query, expected; };
    for (const auto& c : std::vector<Case>{
             {"", ""},
             {"   \t ", ""},
             {"dark", "appearance: dark-pages theme"},
             {"api key", "agent: key-anthropic key-deepseek key-mimo key-opencode | advanced: export"},
             {"ask command", "general: ask-command-bar"},
             {"R\u00E9glages", ""},
         }) {
        EXPECT_EQ(shape(MobilePadSettingsIndex::search(c.query)), c.expected) << c.query;
    }
    auto key = shape(MobilePadSettingsIndex::search("key"));
    EXPECT_NE(key.find("shortcuts: shortcuts"), std::string::npos);
    EXPECT_EQ(shape(MobilePadSettingsIndex::search("KEY")), key);
    EXPECT_EQ(shape(MobilePadSettingsIndex::search("k\u00E9y")), key);
    EXPECT_EQ(shape(MobilePadSettingsIndex::search("ke\u0301y")), key);
}

TEST(SettingsIndexSearch, MacEntriesAndTheirWorkedQueries) {
    EXPECT_EQ(MacSettings::entries().size(), 17u);
    struct Case { std::string query, expected; };
    for (const auto& c : std::vector<Case>{
             {"claude", "agent: key-anthropic default-model runs-on local-model"},
             {"agent", "agent: confirm agent-cursor runs-on local-model | advanced: effort"},
             {"  AGENT ", "agent: confirm agent-cursor runs-on local-model | advanced: effort"},
             {"model", "agent: default-model local-model gateway-model key-anthropic key-deepseek key-mimo key-opencode"},
             {"appearance", ""},
             {"version", "about: version"},
             // Where the key rows say their keys are kept.
             {"keyring", "agent: key-anthropic key-deepseek key-mimo key-opencode"},
             {"in the Keyring", "agent: key-anthropic key-deepseek key-mimo key-opencode"},
         }) {
        // A section's title does not pull in its entries: "agent" leaves out default-model and the
        // key rows, although they sit under the agent section. "appearance" finds nothing because
        // the Mac has no such section.
        EXPECT_EQ(shape(MacSettings::search(c.query)), c.expected) << c.query;
    }
    // entries() is called separately for each iterator, so it must keep returning the same list;
    // fresh copies would make begin and end belong to different containers.
    auto cursor = std::find_if(MacSettings::entries().begin(), MacSettings::entries().end(), [](const auto& e) { return e.id == "agent-cursor"; });
    ASSERT_NE(cursor, MacSettings::entries().end());
    EXPECT_EQ(cursor->section, S::agent);
    EXPECT_EQ(cursor->card, "On the page");
}

// The names the agent panel gives its modes find the setting that chooses them.
TEST(SettingsIndexSearch, ThePanelsNamesOfTheModesFindTheirSetting) {
    // Each mode has two names, a label and a pill, and both have to lead to the setting in both
    // indexes. Renaming a mode without updating the search words breaks this.
    for (auto mode : MacConfirmModes::allCases)
        for (std::string_view name : {label(mode), pill(mode)}) {
            const std::string query = std::string(name);
            EXPECT_NE(shape(MacSettings::search(query)).find("agent: confirm"), std::string::npos) << query;
            EXPECT_NE(shape(MobilePadSettingsIndex::search(query)).find("agent: confirm"), std::string::npos) << query;
        }
    EXPECT_EQ(shape(MacSettings::search("ask first")), "agent: confirm");
}

TEST(SettingsIndexSearch, SummaryPathAndSectionTexts) {
    EXPECT_EQ(MobilePadSettingsIndex::summary(0), "No settings match.");
    EXPECT_EQ(MobilePadSettingsIndex::summary(1), "1 setting matches. Return opens the first one.");
    EXPECT_EQ(MobilePadSettingsIndex::summary(5), "5 settings match. Return opens the first one.");
    auto mimo = std::find_if(MobilePadSettingsIndex::entries().begin(), MobilePadSettingsIndex::entries().end(), [](const auto& e) { return e.id == "key-mimo"; });
    ASSERT_NE(mimo, MobilePadSettingsIndex::entries().end());
    EXPECT_EQ(mimo->path(), "Agent and models \u203A MiMo key");
    EXPECT_EQ(MobilePadSettingsIndex::entries().size(), 49u);
    // Raw section names are case sensitive: "agent" is the stored form, "Agent" is not accepted.
    EXPECT_EQ(mobilePadSettingsSectionFromRaw("Agent"), std::nullopt);
    EXPECT_EQ(title(S::agent), "Agent and models");
    EXPECT_EQ(symbol(S::skills), "book.pages");
}

TEST(MacSettingsRules, SectionsOpenersAndTheSelectedSettingsTab) {
    EXPECT_EQ(MacSettings::sidebar(), (std::vector<S>{S::general, S::agent, S::skills, S::advanced}));
    EXPECT_EQ(MacSettings::leftOut(), (std::vector<S>{S::appearance, S::permissions, S::privacy, S::spaces, S::profiles, S::shortcuts}));
    // Opening from the menu keeps the section passed in if the sidebar has it and otherwise goes
    // to general. Opening from a site or from the agent ignores that section and goes to general
    // or agent.
    EXPECT_EQ(MacSettings::sectionFor(MacSettings::OpenedFromMenu{}, S::skills), S::skills);
    EXPECT_EQ(MacSettings::sectionFor(MacSettings::OpenedFromMenu{}, S::appearance), S::general);
    EXPECT_EQ(MacSettings::sectionFor(MacSettings::OpenedFromSite{"example.com"}, S::skills), S::general);
    EXPECT_EQ(MacSettings::sectionFor(MacSettings::OpenedFromAgent{}, S::about), S::agent);

    MacTabs tabs({}, {MacTab{UUID::random(), "https://example.com", "Example", std::nullopt}}, std::nullopt);
    EXPECT_FALSE(tabs.settingsSelected());
    UUID first = tabs.openSettings(UUID::random());
    EXPECT_TRUE(tabs.settingsSelected());
    // The second call offers a new id but gets the first one back, since the open settings tab is
    // reused.
    EXPECT_EQ(tabs.openSettings(UUID::random()), first);
}
