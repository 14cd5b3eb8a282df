/*
 * Checks how extension keyboard shortcuts are read from stored JSON and matched with key presses.
 * `bindings` turns each key such as "mac:Ctrl+Shift+Y" into a `Binding`, and `binding` later looks
 * a press up in that list. The last test covers which commands open a popup and who gets a key
 * first, the extension, the browser or the page.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Extensions/ExtensionCommands.h"

using namespace morvane;
using ExtensionCommands::Binding;
using M = KeyChord::Modifiers;

namespace {

// The name is pasted in unescaped, so it must not contain quotes or backslashes.
std::vector<Binding> read(const std::string& name, const std::string& body = R"({"extension":"e","command_name":"c"})") {
    return ExtensionCommands::bindings("{\"" + name + "\":" + body + "}");
}

}  // namespace

TEST(ExtensionCommands, ReadsShortcutsOfThisPlatformAndTheMacs) {
    // No expected value means that the entry is left out of the result, not that reading fails.
    // "Ctrl" stands for Command, and "MacCtrl" is the way to ask for the Control key. The last
    // part is the key: "Alt++" leaves just "Alt" once empty parts are dropped, so it becomes a key
    // without modifiers. One unknown modifier discards the entire entry.
    struct Case { std::string name; std::optional<std::pair<std::string, std::uint32_t>> expected; };
    for (const auto& c : std::vector<Case>{
             {"mac:Ctrl+Shift+Y", {{"Y", M::command | M::shift}}},
             {"linux:Ctrl+Shift+Y", {{"Y", M::command | M::shift}}},
             {"mac:MacCtrl+Y", {{"Y", M::control}}},
             {"mac:Command+Alt+Comma", {{"Comma", M::command | M::option}}},
             {"mac:Alt++", {{"Alt", 0}}},
             {"win:Ctrl+Y", std::nullopt},
             {"mac:Command+Hyper+Y", std::nullopt},
             {"mac:+", std::nullopt},
             {"mac:", std::nullopt},
         }) {
        auto got = read(c.name);
        if (!c.expected) {
            EXPECT_TRUE(got.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0], (Binding{"e", "c", false, c.expected->first, {c.expected->second}})) << c.name;
    }
    EXPECT_TRUE(read("mac:Ctrl+Y", R"({"extension":"e"})").empty());
    EXPECT_TRUE(read("mac:Ctrl+Y", R"("e")").empty());
    // Only the JSON value true makes a command global; the string "true" does not.
    EXPECT_FALSE(read("mac:Ctrl+Y", R"({"extension":"e","command_name":"c","global":"true"})")[0].global);
    EXPECT_TRUE(read("mac:Ctrl+Y", R"({"extension":"e","command_name":"c","global":true})")[0].global);
    EXPECT_TRUE(ExtensionCommands::bindings("not json").empty());
    EXPECT_TRUE(ExtensionCommands::bindings("[]").empty());
}

TEST(ExtensionCommands, MatchesPressesByKeyNameAndExactModifiers) {
    // The global command comes first with the same chord as "y", so a lookup that failed to skip
    // global entries would return the wrong one.
    const std::vector<Binding> list{{"e", "global", true, "Y", {M::command | M::shift}}, {"e", "y", false, "Y", {M::command | M::shift}},
                                    {"e", "up", false, "Up", {M::command}}};
    // Caps Lock and Function may be on during a press without being part of a shortcut, so they
    // are masked out before the modifiers are compared exactly.
    const std::uint32_t capsLockAndFunction = 0x10000 | 0x800000;
    EXPECT_EQ(ExtensionCommands::binding(list, "y", 16, M::command | M::shift)->command, "y");
    EXPECT_EQ(ExtensionCommands::binding(list, "y", 16, M::command | M::shift | capsLockAndFunction)->command, "y");
    EXPECT_FALSE(ExtensionCommands::binding(list, "y", 16, M::command));
    EXPECT_FALSE(ExtensionCommands::binding(list, "Y", 16, M::shift));
    // Arrow keys produce private-use characters, so they are recognised by key code instead: 126
    // is "Up".
    EXPECT_EQ(ExtensionCommands::binding(list, "\uF700", 126, M::command)->command, "up");
    EXPECT_EQ(ExtensionCommands::keyName(117), "Delete");
    EXPECT_EQ(ExtensionCommands::keyName(0), std::nullopt);
}

TEST(ExtensionCommands, PopupCommandsAndPrecedence) {
    for (std::string_view c : {"_execute_action", "_execute_browser_action", "_execute_page_action"}) EXPECT_TRUE(ExtensionCommands::opensPopup(c));
    EXPECT_FALSE(ExtensionCommands::opensPopup("_execute_sidebar_action"));
    EXPECT_TRUE(ExtensionCommands::extensionTakes(false, false));
    EXPECT_FALSE(ExtensionCommands::extensionTakes(true, false));
    EXPECT_FALSE(ExtensionCommands::extensionTakes(false, true));
    // No value and false differ in the first argument: with the second one true, no value lets the
    // extension go first and false does not.
    EXPECT_TRUE(ExtensionCommands::extensionTakesBeforePage(std::nullopt, true));
    EXPECT_TRUE(ExtensionCommands::extensionTakesBeforePage(false, false));
    EXPECT_FALSE(ExtensionCommands::extensionTakesBeforePage(true, false));
    EXPECT_FALSE(ExtensionCommands::extensionTakesBeforePage(false, true));
}
