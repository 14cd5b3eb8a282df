#include <gtest/gtest.h>

#include <set>

#include "MorvaneCore/Settings/AppIconBundle.h"
#include "MorvaneCore/Settings/LumoMasterSwitch.h"
#include "MorvaneCore/Settings/SettingsIndex.h"
#include "MorvaneCore/Settings/SettingsSearch.h"
#include "MorvaneCore/Settings/SettingsTab.h"

using namespace morvane;

namespace {
std::vector<std::string> titles(const std::vector<SettingsEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(std::string(rawValue(e.tab)) + "/" + e.title);
    return out;
}
using V = std::vector<std::string>;
}  // namespace

TEST(SettingsTab, PanesAndTitles) {
    EXPECT_EQ(SettingsTabs::fromPane("mcp"), SettingsTab::agents);
    EXPECT_EQ(SettingsTabs::fromPane("plugins"), SettingsTab::extensions);
    EXPECT_EQ(SettingsTabs::fromPane("privacy"), SettingsTab::privacy);
    EXPECT_FALSE(SettingsTabs::fromPane("Privacy"));
    EXPECT_EQ(title(SettingsTab::sync, "  Qor Browser"), "Qor");
    EXPECT_EQ(title(SettingsTab::sync, " \t "), "Qor");
    EXPECT_EQ(title(SettingsTab::privacy, "Anything"), "Privacy");
    EXPECT_EQ(allCases<SettingsTab>().front(), SettingsTab::sync);
    EXPECT_EQ(allCases<SettingsTab>().back(), SettingsTab::extensions);
}

TEST(SettingsSearch, WordsFoldWithoutALocale) {
    struct Case { std::string text; V words; };
    for (const auto& c : std::vector<Case>{
             {"Open Qor at login", {"open", "qor", "at", "login"}},
             {"⌘-click", {"⌘", "click"}},
             {"agent’s", {"agent", "s"}},
             {"5-Second Previews", {"5", "second", "previews"}},
             {"Réglages ＦＵＬＬ ｗｉｄｔｈ", {"reglages", "full", "width"}},
             {"İstanbul", {"istanbul"}},
             {"Hide … now", {"hide", "now"}},
             {"⌥⌘K", {"⌥", "⌘", "k"}},
             {"--", {}},
         })
        EXPECT_EQ(SettingsSearch::words(c.text), c.words) << c.text;
}

TEST(SettingsSearch, WorkedQueries) {
    struct Case { std::string query; V first; };
    for (const auto& c : std::vector<Case>{
             {"dock", {"general/Dock", "general/Add to Dock"}},
             {"sync", {"sync/Sync", "sync/Stop Syncing", "sync/iCloud Settings…", "sync/Use a Folder…", "sync/Export…", "sync/Import…"}},
             {"clear", {"advanced/Clear…", "privacy/Clear browsing data", "privacy/Clear…"}},
             {"ctrl-click", {"links/Ctrl-click Expand opens in the tab", "links/Group links you Ctrl-click"}},
             {"block ads", {"privacy/Block ads and trackers"}},
             {"memory", {"general/Memory", "general/Free memory from unused tabs", "general/Free memory when the computer runs short",
                         "general/Always keep these sites active", "general/Sites…", "advanced/Record performance"}},
             {"DOCK", {"general/Dock", "general/Add to Dock"}},
         }) {
        const auto found = titles(SettingsIndex::search(c.query, 20));
        ASSERT_GE(found.size(), c.first.size()) << c.query;
        EXPECT_EQ(V(found.begin(), found.begin() + c.first.size()), c.first) << c.query;
    }
    // Complete lists where the worked example gives them whole.
    EXPECT_EQ(titles(SettingsIndex::search("sync", 20)).size(), 6u);
    EXPECT_EQ(titles(SettingsIndex::search("clear", 20)).size(), 3u);
    EXPECT_EQ(titles(SettingsIndex::search("block ads", 20)).size(), 1u);
    EXPECT_EQ(titles(SettingsIndex::search("memory", 20)).size(), 6u);
    EXPECT_EQ(titles(SettingsIndex::search("dock", 20)).size(), 2u);
    EXPECT_TRUE(SettingsIndex::search("--", 20).empty());
    EXPECT_TRUE(SettingsIndex::search("dock", 0).empty());
    EXPECT_EQ(SettingsIndex::search("sync", 2).size(), 2u);
    // "sync" begins "syncing" but not "resync".
    EXPECT_TRUE(SettingsSearch::results("sync", {{SettingsTab::general, "", "Resync", "", true}}, 5).empty());
}

TEST(SettingsSearch, SameTabAndTitleOnceBestFirst) {
    const std::vector<SettingsEntry> entries{
        {SettingsTab::general, "", "Zoom", "Page level", false},  // 3 + 1
        {SettingsTab::general, "Level", "Zoom", "", true},        // 3 + 2
        {SettingsTab::links, "", "Zoom", "Page level", false},    // 3 + 1
        {SettingsTab::links, "", "Zoom", "Page level", true},     // the same score, later
    };
    const auto found = SettingsSearch::results("zoom level", entries, 10);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], entries[1]);
    EXPECT_EQ(found[1], entries[2]);
}

TEST(SettingsIndex, EntriesAndTargets) {
    const auto& all = SettingsIndex::entries();
    ASSERT_EQ(all.size(), 186u);
    EXPECT_EQ(all.front().title, "Use That Sidebar");
    EXPECT_EQ(all.back().title, "Reload Plugins");
    std::set<std::string> seen;
    std::size_t details = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& e = all[i];
        EXPECT_TRUE(seen.insert(std::string(rawValue(e.tab)) + "/" + e.title).second) << e.title;
        details += !e.detail.empty();
        if (i > 0) {
            EXPECT_LE(int(all[i - 1].tab), int(e.tab)) << e.title;
        }
        // A heading is a marked entry of the same tab, without a section of its own.
        if (!e.section.empty()) {
            auto heading = std::find_if(all.begin(), all.end(), [&](const SettingsEntry& h) {
                return h.tab == e.tab && h.title == e.section && h.marked && h.section.empty();
            });
            EXPECT_NE(heading, all.end()) << e.title;
        }
    }
    EXPECT_EQ(details, 69u);
    auto find = [&](std::string_view t) { return *std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.title == t; }); };
    EXPECT_EQ(find("Dock").target(), "Dock");
    EXPECT_EQ(find("Add to Dock").target(), "System");
    EXPECT_EQ(find("Use That Sidebar").target(), std::nullopt);
    EXPECT_EQ(find("Open Little Window when I press … in any app").target(), std::nullopt);
    EXPECT_EQ(find("Free memory from unused tabs").detail,
              "A tab you haven’t used for a while is forced out of memory and reloads when you open it.");
}

TEST(DesktopSettingsRules, IconAndLumoSwitch) {
    using namespace AppIconBundle;
    EXPECT_EQ(change(true), Change::takeOff);
    EXPECT_FALSE(hasCustomIcon(std::vector<std::uint8_t>(9, 0xFF)));
    std::vector<std::uint8_t> info(32, 0);
    info[8] = 0x04;
    EXPECT_TRUE(hasCustomIcon(info));
    info[8] = 0x40;
    EXPECT_FALSE(hasCustomIcon(info));
    EXPECT_TRUE(hasFinderIcon(std::vector<std::uint8_t>(32, 0), false));
    EXPECT_FALSE(hasFinderIcon(std::nullopt, false));
    EXPECT_FALSE(dockImage("default", "default", false));
    EXPECT_EQ(dockImage("default", "default", true), "default");
    EXPECT_EQ(previewName("default", "default", 25), "default");
    EXPECT_EQ(previewName("default", "default", 26), "segments-glass");
    EXPECT_EQ(previewName("night", "default", 26), "night");
    EXPECT_TRUE(setsApplicationIcon(false, true));
    EXPECT_FALSE(setsApplicationIcon(false, false));

    EXPECT_EQ(LumoMasterSwitch::title({}), "Turn On Lumo");
    EXPECT_EQ(LumoMasterSwitch::title({true, false}), "Turn On All");
    EXPECT_EQ(LumoMasterSwitch::title({true, true}), "Turn Off Lumo");
    EXPECT_EQ(LumoMasterSwitch::title({false, false}), "Turn On Lumo");
    EXPECT_FALSE(LumoMasterSwitch::pressTurnsOn({true, true}));
    EXPECT_TRUE(LumoMasterSwitch::pressTurnsOn({}));
    EXPECT_TRUE(LumoMasterSwitch::isEmphasised({true, false}));
}
