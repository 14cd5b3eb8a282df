#include <set>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneMac/App/MacAppDelegate.h"
#include "MorvaneMac/App/MacMenuChords.h"

using namespace morvane;

TEST(ShellMenu, EveryShortcutIsADistinctGtkAccelerator) {
    std::set<std::pair<guint, GdkModifierType>> seen;
    for (const auto& item : MacAppDelegate::menuItems()) {
        if (item.key.empty()) continue;
        auto accel = MacMenuChords::accelerator(item.key, item.modifiers);
        guint key = 0;
        GdkModifierType mods{};
        ASSERT_TRUE(gtk_accelerator_parse(accel.c_str(), &key, &mods)) << item.title << " " << accel;
        EXPECT_NE(key, 0u) << item.title;
        EXPECT_TRUE(seen.insert({key, mods}).second) << item.title << " repeats " << accel;
    }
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
