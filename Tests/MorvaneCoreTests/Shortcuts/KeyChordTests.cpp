/*
 * Checks the path of a shortcut from a key press to the action it triggers, and how user changes
 * to it are stored and searched. A KeyChord is matched against a Press, first by the typed
 * character and then by key position. KeyBindingOverrides holds changed chords and priorities and
 * converts them to and from JSON. UseBothPresses carries state between calls for shortcuts that
 * page and browser share, so its calls must come in order of time. ShortcutSearch turns typed
 * words or symbols into a chord to compare.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Shortcuts/KeyBindingOverrides.h"
#include "MorvaneCore/Shortcuts/KeyChord.h"
#include "MorvaneCore/Shortcuts/ShortcutSearch.h"

using namespace morvane;
using M = KeyChord::Modifiers;
using Press = KeyChord::Press;

namespace {
const KeyChord::Typable everything = [](std::string_view) { return true; };
// Stands for a keyboard layout that cannot type brackets, which is what allows a match by
// position.
const KeyChord::Typable noBrackets = [](std::string_view k) { return k != "[" && k != "]"; };
// A bit outside the modifiers a chord compares; matching and recording must ignore it.
constexpr std::uint32_t capsLock = 0x10000;
}  // namespace

TEST(KeyChord, MatchesByCharacterThenPosition) {
    const KeyChord bracket{"[", M::command};
    EXPECT_EQ(bracket.match({"[", 33, M::command}, everything), KeyChord::Match::character);
    // Key code 33 is the position of [. The fallback applies because this layout cannot type [;
    // with everything typable, the same press must not match.
    EXPECT_EQ(bracket.match({"ü", 33, M::command}, noBrackets), KeyChord::Match::position);
    EXPECT_FALSE(bracket.match({"ü", 33, M::command}, everything));
    EXPECT_EQ(bracket.match({"[", 33, M::command | capsLock}, everything), KeyChord::Match::character);
    EXPECT_FALSE(bracket.match({"", 33, M::command}, everything));
    EXPECT_FALSE(bracket.match({"[", 33, M::command | M::shift}, everything));
    // Shift turns 1 into !, so the character differs and the position decides, even though the
    // layout can type 1. The shifted bracket below still counts as a character match.
    EXPECT_EQ((KeyChord{"1", M::shift | M::command}).match({"!", 18, M::shift | M::command}, everything), KeyChord::Match::position);
    EXPECT_EQ((KeyChord{"[", M::shift | M::command}).match({"{", 33, M::shift | M::command}, everything), KeyChord::Match::character);
    // Shift+Tab arrives as the control character 0x19 and must count as Tab.
    EXPECT_EQ((KeyChord{std::string(KeyChord::tab), M::shift | M::control}).match({"\x19", 48, M::shift | M::control}, everything),
              KeyChord::Match::character);
    EXPECT_EQ((KeyChord{"t", M::command}).match({"T", 17, M::command}, everything), KeyChord::Match::character);

    struct Item { std::string name; std::vector<KeyChord> chords; };
    const std::vector<Item> items{{"byPosition", {bracket}}, {"byCharacter", {{"ü", M::command}}}};
    auto chords = [](const Item& i) -> const std::vector<KeyChord>& { return i.chords; };
    // A character match wins over a position match that comes earlier in the list. Without this
    // order, byPosition would take the press meant for byCharacter.
    EXPECT_EQ(KeyChord::first(items, chords, Press{"ü", 33, M::command}, noBrackets)->name, "byCharacter");
    EXPECT_EQ(KeyChord::first(items, chords, Press{"x", 33, M::command}, noBrackets)->name, "byPosition");
    EXPECT_EQ(KeyChord::first(items, chords, Press{"x", 7, M::command}, noBrackets), nullptr);
}

TEST(KeyChord, RecordingAndCaps) {
    using Step = KeyChord::RecordingStep;
    EXPECT_EQ(KeyChord::recordingStep(51, M::command), Step::clear);
    EXPECT_EQ(KeyChord::recordingStep(117, 0), Step::clear);
    // Caps lock does not count as a modifier, so this still cancels. With shift held, the same key
    // is recorded as a chord.
    EXPECT_EQ(KeyChord::recordingStep(53, capsLock), Step::cancel);
    EXPECT_EQ(KeyChord::recordingStep(53, M::shift), Step::record);
    // With shift held the unshifted key of that position is stored, so the chord reads as shift+1
    // and not shift+!.
    EXPECT_EQ((Press{"!", 18, M::shift | M::command}).recordedKey(), "1");
    EXPECT_EQ((Press{"!", 18, M::command}).recordedKey(), "!");

    struct Case { std::string key; std::uint32_t modifiers; bool recordable; };
    // A letter needs more than shift, or normal typing would trigger it. Tab and the arrow work
    // alone, while Escape needs a modifier, as alone it cancels recording.
    for (const auto& c : std::vector<Case>{{"a", 0, false}, {"a", M::shift, false}, {"a", M::option, true},
                                           {std::string(KeyChord::tab), 0, true}, {std::string(KeyChord::escape), 0, false},
                                           {std::string(KeyChord::escape), M::shift, true}, {"\uF708", 0, true},
                                           {std::string(KeyChord::space), 0, false}, {std::string(KeyChord::up), 0, true}})
        EXPECT_EQ(KeyChord::isRecordable(c.key, c.modifiers), c.recordable) << c.key << " " << c.modifiers;

    EXPECT_TRUE(KeyChord::isCommandReturn(36, M::command));
    EXPECT_TRUE(KeyChord::isCommandReturn(76, M::command | capsLock));
    EXPECT_FALSE(KeyChord::isCommandReturn(36, M::command | M::shift));

    EXPECT_EQ((KeyChord{std::string(KeyChord::escape), M::command}).display(), "⌘⎋");
    EXPECT_EQ((KeyChord{std::string(KeyChord::f12), 0}).display(), "F12");
    EXPECT_EQ((KeyChord{"t", M::shift | M::command}).display(), "⇧⌘T");
    EXPECT_EQ((KeyChord{std::string(KeyChord::tab), M::control}).display(), "⌃⇥");
    EXPECT_EQ((KeyChord{"k", M::all}).display(), "⌃⌥⇧⌘K");
}

TEST(KeyBindingOverrides, DefaultPrioritiesAndSetting) {
    const KeyBindingOverrides none;
    // Defaults depend on the action's name: space4 and moveTabToSpace9 are taken by the browser,
    // but space0 is not a numbered space and falls to websites.
    EXPECT_EQ(none.priority("space4"), ShortcutPriority::preferQor);
    EXPECT_EQ(none.priority("moveTabToSpace9"), ShortcutPriority::preferQor);
    EXPECT_EQ(none.priority("newTab"), ShortcutPriority::preferQor);
    EXPECT_EQ(none.priority("find"), ShortcutPriority::preferWebsites);
    EXPECT_EQ(none.priority("space0"), ShortcutPriority::preferWebsites);
    // The stored text differs from the enumerator name, so preferQor does not parse. Changing
    // these strings would make saved settings unreadable.
    EXPECT_EQ(rawValue(ShortcutPriority::useBoth), "promptAfterConsumedByWebView");
    EXPECT_EQ(enumFromRaw<ShortcutPriority>("low"), ShortcutPriority::preferWebsites);
    EXPECT_FALSE(enumFromRaw<ShortcutPriority>("preferQor"));
    EXPECT_TRUE(ShortcutPriorities::takesBeforePage(ShortcutPriority::useBoth, true));
    EXPECT_FALSE(ShortcutPriorities::takesBeforePage(ShortcutPriority::useBoth, false));

    const std::vector<KeyChord> cmdT{{"t", M::command}};
    KeyBindingOverrides o;
    // The last two arguments are the current and the default chords. A priority other than the
    // default also stores the chords, since in JSON each priority sits inside a chord entry.
    o.setPriority(ShortcutPriority::useBoth, "newTab", cmdT, cmdT);
    EXPECT_EQ(o.priorities.at("newTab"), ShortcutPriority::useBoth);
    EXPECT_EQ(o.shortcuts.at("newTab"), cmdT);
    // Back at the default priority with default chords, both entries are removed, so the overrides
    // equal an empty set again.
    o.setPriority(ShortcutPriority::preferQor, "newTab", cmdT, cmdT);
    EXPECT_EQ(o, KeyBindingOverrides());
    o.priorities["newTab"] = ShortcutPriority::useBoth;
    // With no current chords there is nothing to carry a priority, so the one already stored is
    // dropped.
    o.setPriority(ShortcutPriority::preferWebsites, "newTab", {}, cmdT);
    EXPECT_EQ(o, KeyBindingOverrides());
}

TEST(KeyBindingOverrides, ItsDocumentKeepsTheMacValues) {
    KeyBindingOverrides o;
    o.shortcuts["newTab"] = {{"t", M::command}};
    o.priorities["newTab"] = ShortcutPriority::preferWebsites;
    o.priorities["find"] = ShortcutPriority::useBoth;  // no chords: not written
    // An empty list is written as [] and survives reading: it records that the action has no
    // chord, unlike a missing entry, which means the default.
    o.shortcuts["closeTab"] = {};
    EXPECT_EQ(o.toJSON().dump(), R"({"closeTab":[],"newTab":[{"key":"t","modifiers":1048576,"priority":"low"}]})");
    KeyBindingOverrides back = *KeyBindingOverrides::fromJSON(o.toJSON());
    o.priorities.erase("find");
    EXPECT_EQ(back, o);

    // The two chords of one action disagree here; the action has a single priority, and the second
    // entry's low is the result.
    auto read = KeyBindingOverrides::decode(
        R"({"newTab":[{"key":"t","modifiers":1048576,"priority":"high"},{"key":"n","modifiers":1048576,"priority":"low"}]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->priorities.at("newTab"), ShortcutPriority::preferWebsites);
    EXPECT_EQ(read->shortcuts.at("newTab").size(), 2u);
    // One bad entry refuses the whole document: missing or negative modifiers, an object in place
    // of the list, a numeric priority, or a root that is no object.
    for (const char* bad : {R"({"newTab":[{"key":"t"}]})", R"({"newTab":[{"key":"t","modifiers":-1}]})", R"({"newTab":{}})",
                            R"({"newTab":[{"key":"t","modifiers":1,"priority":3}]})", "[]"})
        EXPECT_FALSE(KeyBindingOverrides::decode(bad)) << bad;
}

TEST(UseBothPresses, SecondPressWithinTheWindowGoesToTheBrowser) {
    UseBothPresses u;
    // The first press goes to the page and is remembered with its time. The reply for a press at
    // 9.0 does not fit it and is refused; the one for 10.0 is accepted.
    EXPECT_FALSE(u.beforePage("newTab", 10.0, false));
    EXPECT_FALSE(u.pageKept("newTab", 9.0, 10.1, UseBothPresses::answerTime));
    EXPECT_TRUE(u.pageKept("newTab", 10.0, 10.1, UseBothPresses::answerTime));
    UseBothPresses late = u;
    // With the flag set, the press does not count as the second one and leaves the wait intact, so
    // the next call at the same time still completes it and clears the state.
    EXPECT_FALSE(u.beforePage("newTab", 10.5, true));
    EXPECT_TRUE(u.beforePage("newTab", 10.5, false));
    EXPECT_EQ(u, UseBothPresses());
    // 10.5 was in time but 10.7 is too late, so this press becomes a new first press and waits
    // from 10.7.
    EXPECT_FALSE(late.beforePage("newTab", 10.7, false));
    EXPECT_EQ(late.waiting, (UseBothPresses::Press{"newTab", 10.7}));
    late.pageLeft("newTab");
    EXPECT_EQ(late, UseBothPresses());
}

TEST(ShortcutSearch, ReadsChordsInWordsOrSymbols) {
    const std::vector<KeyChord> cmdT{{"t", M::command}}, shiftCmdT{{"t", M::shift | M::command}};
    EXPECT_TRUE(ShortcutSearch::matches("   ", "Anything", {}));
    EXPECT_TRUE(ShortcutSearch::matches("new", "New Tab", {}));
    // Case, extra spaces, plus signs and symbols all lead to the same chord. Modifiers must be
    // equal, so none of these finds the chord with shift.
    for (const char* q : {"cmd t", "command+t", "⌘t", "⌘ T", " CMD  T\n"}) {
        EXPECT_TRUE(ShortcutSearch::matches(q, "Open", cmdT)) << q;
        EXPECT_FALSE(ShortcutSearch::matches(q, "Open", shiftCmdT)) << q;
    }
    EXPECT_TRUE(ShortcutSearch::matches("⌘⇧t", "Open", shiftCmdT));
    EXPECT_EQ(ShortcutSearch::chord("ctrl tab"), (KeyChord{"\t", M::control}));
    EXPECT_EQ(ShortcutSearch::chord("alt backspace"), (KeyChord{"\b", M::option}));
    // A chord needs a modifier and exactly one key; t lacks the first, shift and cmd lack the
    // second, and cmd t k has two keys.
    for (const char* q : {"t", "shift", "cmd", "cmd t k", "cmd esc", ""}) EXPECT_FALSE(ShortcutSearch::chord(q)) << q;
}
