/*
 * Checks the table of shortcuts after user overrides are applied, the rules for changing a chord,
 * and the key tracking that opens the overlay. assign() returns a new set of overrides, resolved()
 * lays such a set over the defaults, and conflict() looks for another action that holds a chord in
 * that result. CommandHold is separate and stateful: it must see key-down and key-up events in
 * order.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Shortcuts/MobileShortcuts.h"

using namespace morvane;
using namespace morvane::MobileShortcuts;

namespace {
Shortcut row(const Overrides& overrides, Action action) {
    for (const auto& r : resolved(overrides))
        if (r.action == action) return r;
    // Records a failure and returns an empty shortcut, so the calling test goes on to its own
    // checks.
    ADD_FAILURE() << rawValue(action);
    return {};
}
}  // namespace

TEST(ShortcutTable, LabelsAndTheOverlayWithoutOverrides) {
    struct Case { Action action; std::string label; };
    for (const auto& c : std::vector<Case>{
             {Action::allow, "\u21A9"}, {Action::stop, "esc"}, {Action::nextTab, "\u2303\u21E5"}, {Action::previousTab, "\u2303\u21E7\u21E5"},
             {Action::settings, "\u2318,"}, {Action::nextSpace, "\u2325\u2318\u2192"}, {Action::reopenClosedTab, "\u21E7\u2318T"},
         }) {
        EXPECT_EQ(shortcut(c.action)->chord.label(), c.label) << rawValue(c.action);
    }
    EXPECT_EQ(resolved({}), all());
    auto groups = overlay({});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].second.size(), 8u);
    EXPECT_EQ(groups[1].second.size(), 9u);
    EXPECT_EQ(groups[2].second.size(), 7u);
    EXPECT_EQ(rawValue(Section::tabs), "Tabs and spaces");
    EXPECT_TRUE(shortcut(Action::askMorvane)->tinted());
}

TEST(ShortcutTable, AssigningTakesTheChordFromItsOwnerAndGivingItBackKeepsTheLoss) {
    auto taken = assign({"e", 1}, Action::newTab, {});
    // The e chord is askMorvane's default, so taking it stores an empty chord for that action;
    // otherwise both would answer to it.
    EXPECT_EQ(taken, (Overrides{{"askMorvane", {"", 0}}, {"newTab", {"e", 1}}}));
    EXPECT_TRUE(isUnset(row(taken, Action::askMorvane).chord));
    EXPECT_EQ(row(taken, Action::newTab).chord.label(), "\u2318E");
    // This is newTab's default chord, so its entry disappears. The loss of askMorvane stays, as
    // nothing gives its chord back.
    auto back = assign({"t", 1}, Action::newTab, taken);
    EXPECT_EQ(back, (Overrides{{"askMorvane", {"", 0}}}));
    EXPECT_TRUE(isUnset(row(back, Action::askMorvane).chord));

    Overrides onlyNewTab{{"newTab", {"f", 1}}};
    // There is no entry for find, yet it loses its default f to the explicit override. conflict()
    // therefore names newTab, not find.
    EXPECT_TRUE(isUnset(row(onlyNewTab, Action::find).chord));
    EXPECT_EQ(conflict({"f", 1}, Action::reload, onlyNewTab)->action, Action::newTab);
    EXPECT_FALSE(conflict({"f", 1}, Action::newTab, onlyNewTab));

    // An override for an action that is not editable is ignored: allow keeps Return, and the k
    // chord stays free for others.
    Overrides contextual{{"allow", {"k", 1}}};
    EXPECT_EQ(row(contextual, Action::allow).chord, (Chord{"\r", 0}));
    EXPECT_FALSE(conflict({"k", 1}, Action::reload, contextual));

    // Two explicit overrides do not cancel each other. Both keep the chord, and conflict() reports
    // reload.
    Overrides twice{{"reload", {"k", 1}}, {"print", {"k", 1}}};
    EXPECT_EQ(row(twice, Action::reload).chord, (Chord{"k", 1}));
    EXPECT_EQ(row(twice, Action::print).chord, (Chord{"k", 1}));
    EXPECT_EQ(conflict({"k", 1}, Action::find, twice)->action, Action::reload);

    // Clearing a chord stores an explicit empty one.
    EXPECT_EQ(assign({}, Action::reload, {}), (Overrides{{"reload", {"", 0}}}));
}

TEST(ShortcutTable, WhichChordsAndActionsMayBeChangedAndWhatTheSettingsListShows) {
    struct Case { Chord chord; bool assignable; };
    // Bit 1 is Command. Bit 2 alone is not enough for t, while 4 or 8 alone is enough for k. Some
    // chords are refused whatever the action: q with 1, and z with 3, though q with 3 is allowed.
    for (const auto& c : std::vector<Case>{
             {{"t", 2}, false}, {{"t", 0}, false}, {{"q", 1}, false}, {{"q", 3}, true}, {{"z", 3}, false}, {{"z", 5}, true},
             {{" ", 1}, false}, {{"\t", 1}, false}, {{"k", 8}, true}, {{"k", 4}, true},
         }) {
        EXPECT_EQ(isAssignable(c.chord), c.assignable) << c.chord.label();
    }
    // Runs over all actions, so a new one must be editable or join the three exceptions here.
    for (auto action : allActions())
        EXPECT_EQ(isEditable(action), action != Action::allow && action != Action::steerNow && action != Action::stop) << rawValue(action);
    EXPECT_TRUE(inSettings(*shortcut(Action::newChat), {}));
    EXPECT_TRUE(inSettings(*shortcut(Action::moveChat), {}));
    // Hidden from the list until the user has an override for it.
    EXPECT_FALSE(inSettings(*shortcut(Action::library), {}));
    EXPECT_TRUE(inSettings(*shortcut(Action::library), {{"library", {"k", 1}}}));
    EXPECT_EQ(moveChatTitle(true), "Back to the task");
}

TEST(ShortcutTable, CommandHeldAloneOpensTheOverlayAndAnyOtherKeyClosesIt) {
    using E = CommandHold::Effect;
    CommandHold hold;
    EXPECT_EQ(hold.changed("cmd", true, true), E::startWaiting);
    EXPECT_EQ(hold.changed("t", false, true), E::close);
    EXPECT_EQ(hold.changed("t", false, false), E::none);
    EXPECT_EQ(hold.changed("cmd", true, false), E::close);

    CommandHold withKey;
    withKey.changed("cmd", true, true);
    withKey.changed("t", false, true);
    // The other key is still down when Command goes up, so nothing is reported; above, it had been
    // released first and the effect was close.
    EXPECT_EQ(withKey.changed("cmd", true, false), E::none);

    CommandHold both;
    EXPECT_EQ(both.changed("cmdL", true, true), E::startWaiting);
    EXPECT_EQ(both.changed("cmdR", true, true), E::none);
    // One Command key is still held, so the overlay closes only when the second goes up.
    EXPECT_EQ(both.changed("cmdL", true, false), E::none);
    EXPECT_EQ(both.changed("cmdR", true, false), E::close);
}
