#include <set>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Shortcuts/MobileShortcuts.h"
#include "MorvaneMac/App/MacAppDelegate.h"
#include "MorvaneMac/App/MacMenuChords.h"
#include "MorvaneMac/UI/Settings/PadAboutSettings.h"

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

// Every chord of the shortcut table reads back through GTK's own parser as the key and the
// modifiers it names: a literal tab or return would parse to nothing.
TEST(ShellMenu, EveryTableChordParsesBackToItsKeyAndModifiers) {
    const std::map<std::string, guint> named{{"\t", GDK_KEY_Tab},    {"\r", GDK_KEY_Return}, {"esc", GDK_KEY_Escape},
                                             {"\u2192", GDK_KEY_Right}, {"\u2190", GDK_KEY_Left}, {" ", GDK_KEY_space}};
    for (const auto& row : MobileShortcuts::all()) {
        const auto& chord = row.chord;
        ASSERT_FALSE(chord.key.empty()) << row.title;
        const guint wantedKey = named.contains(chord.key) ? named.at(chord.key)
                                                          : gdk_unicode_to_keyval(g_unichar_tolower(g_utf8_get_char(chord.key.c_str())));
        int wantedMods = 0;
        if (chord.modifiers & MobileShortcuts::Modifiers::command) wantedMods |= GDK_CONTROL_MASK;
        if (chord.modifiers & MobileShortcuts::Modifiers::shift) wantedMods |= GDK_SHIFT_MASK;
        if (chord.modifiers & MobileShortcuts::Modifiers::option) wantedMods |= GDK_ALT_MASK;
        if (chord.modifiers & MobileShortcuts::Modifiers::control) wantedMods |= GDK_SUPER_MASK;
        const auto accel = MacMenuChords::accelerator(chord.key, chord.modifiers);
        guint key = 0;
        GdkModifierType mods{};
        EXPECT_TRUE(gtk_accelerator_parse(accel.c_str(), &key, &mods)) << row.title << " " << accel;
        EXPECT_EQ(key, wantedKey) << row.title << " " << accel;
        EXPECT_EQ(int(mods), wantedMods) << row.title << " " << accel;
    }
}

TEST(ShellMenu, ThePlatformsUsualKeysStandBesideTheMenuChords) {
    std::map<std::string, std::vector<std::string>> wanted{
        {"Back", {"<Control>bracketleft", "<Alt>Left"}},
        {"Forward", {"<Control>bracketright", "<Alt>Right"}},
        {"Reload Page", {"<Control>r", "F5", "<Shift><Control>r"}},
        {"Enter Full Screen", {"F11"}},
        {"Hide Morvane", {}},  // Ctrl+H stays free for history
        {"New Tab", {"<Control>t"}},
        {"Reopen Closed Tab", {"<Shift><Control>t"}},
        // The desktop's window switcher takes Super+Tab: the menu names the keys that work.
        {"Next Tab", {"<Control>Tab", "<Super>Tab"}},
        {"Previous Tab", {"<Shift><Control>Tab", "<Super><Shift>Tab"}},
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
        {"Reopen Closed Tab", "<Shift><Control>t"},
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
    EXPECT_FALSE(got.contains("Maximize"));
    // The menus name nothing of another platform.
    for (const auto& item : MacAppDelegate::menuItems())
        for (auto word : PlatformWords::foreignWords) EXPECT_EQ(item.title.find(word), std::string::npos) << item.title;
    for (std::string_view gone : {"Hide Others", "Show All", "Zoom"})
        for (const auto& item : MacAppDelegate::menuItems()) EXPECT_NE(item.title, gone);
}

// About Morvane names the program, its version and build, and what it is on this platform.
TEST(ShellMenu, AboutNamesTheVersion) {
    std::unique_ptr<Gtk::AboutDialog> about(MacAppDelegate::aboutDialog());
    EXPECT_EQ(about->get_program_name(), "Morvane");
    EXPECT_EQ(std::string(about->get_version()), PadAboutSettings::version());
    EXPECT_NE(std::string(about->get_version()).find(" \u00B7 build "), std::string::npos);
    EXPECT_EQ(about->get_comments(), "An agentic browser for Linux");
}
