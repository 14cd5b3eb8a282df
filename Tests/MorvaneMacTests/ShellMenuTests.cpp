#include <set>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneMac/App/MacAppDelegate.h"
#include "MorvaneMac/App/MacMenuChords.h"

using namespace morvane;

TEST(ShellMenu, EveryShortcutIsADistinctGtkAccelerator) {
    std::set<std::pair<guint, GdkModifierType>> seen;
    for (const auto& item : MacAppDelegate::menuItems()) {
        for (const auto& accel : MacMenuChords::accelerators(item.action, item.key, item.modifiers)) {
            guint key = 0;
            GdkModifierType mods{};
            ASSERT_TRUE(gtk_accelerator_parse(accel.c_str(), &key, &mods)) << item.title << " " << accel;
            EXPECT_NE(key, 0u) << item.title;
            EXPECT_TRUE(seen.insert({key, mods}).second) << item.title << " repeats " << accel;
        }
    }
}

TEST(ShellMenu, ThePlatformsUsualKeysStandBesideTheMenuChords) {
    std::map<std::string, std::vector<std::string>> wanted{
        {"Back", {"<Control>bracketleft", "<Alt>Left"}},
        {"Forward", {"<Control>bracketright", "<Alt>Right"}},
        {"Reload Page", {"<Control>r", "F5", "<Shift><Control>r"}},
        {"Enter Full Screen", {"<Super><Control>f", "F11"}},
        {"Hide Morvane", {}},  // Ctrl+H stays free for history
        {"New Tab", {"<Control>t"}},
    };
    std::map<std::string, std::vector<std::string>> got;
    for (const auto& item : MacAppDelegate::menuItems())
        if (!item.title.empty()) got[item.title] = MacMenuChords::accelerators(item.action, item.key, item.modifiers);
    for (const auto& [title, accels] : wanted) {
        ASSERT_TRUE(got.contains(title)) << title;
        EXPECT_EQ(got[title], accels) << title;
    }
    EXPECT_EQ(MacMenuChords::buttonAction(8), "goBack");
    EXPECT_EQ(MacMenuChords::buttonAction(9), "goForward");
    for (unsigned button : {1u, 2u, 3u}) EXPECT_FALSE(MacMenuChords::buttonAction(button)) << button;
}

TEST(ShellMenu, ChordsFollowTheOneMapping) {
    std::map<std::string, std::string> wanted{
        {"Settings…", "<Control>comma"},           {"New Tab", "<Control>t"},
        {"New Task", "<Shift><Control>e"},         {"Copy Link", "<Shift><Control>c"},
        {"New Chat Beside This Page", "<Super><Control>e"}, {"Move Chat to Its Own Page", "<Alt><Control>e"},
        {"Hide Others", "<Alt><Control>h"},        {"Enter Full Screen", "<Super><Control>f"},
        {"Back", "<Control>bracketleft"},          {"Stop Agent", "<Control>period"},
        {"Last Tab", "<Control>9"},                {"Library", "<Shift><Control>l"},
    };
    std::map<std::string, std::string> got;
    std::vector<std::string> menus;
    for (const auto& item : MacAppDelegate::menuItems()) {
        if (menus.empty() || menus.back() != item.menu) menus.push_back(item.menu);
        if (!item.key.empty()) got[item.title] = MacMenuChords::accelerator(item.key, item.modifiers);
    }
    for (const auto& [title, accel] : wanted) EXPECT_EQ(got[title], accel) << title;
    EXPECT_EQ(menus, (std::vector<std::string>{"Morvane", "File", "Edit", "View", "Tabs", "Window"}));
    EXPECT_FALSE(got.contains("About Morvane"));
    EXPECT_FALSE(got.contains("Zoom"));
}
