#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Tablet/MobileKeyboard.h"

using namespace morvane;

TEST(MobileKeyboard, CoversTheViewFromItsBottomWhileShown) {
    const Rect view{0, 0, 400, 800};
    MobileKeyboard keyboard;
    EXPECT_EQ(keyboard.height(view), 0);
    EXPECT_EQ(keyboard, MobileKeyboard());

    keyboard.apply(MobileKeyboard::Event::willShow, {0, 500, 400, 300});
    EXPECT_EQ(keyboard.height(view), 300);
    keyboard.apply(MobileKeyboard::Event::willChangeFrame, {0, 450, 400, 350});
    EXPECT_EQ(keyboard.height(view), 350);
    keyboard.apply(MobileKeyboard::Event::didHide, {0, 800, 400, 300});
    EXPECT_EQ(keyboard.height(view), 0);
    // A later frame change does not bring it back.
    keyboard.apply(MobileKeyboard::Event::willChangeFrame, {0, 500, 400, 300});
    EXPECT_EQ(keyboard.height(view), 0);

    keyboard.apply(MobileKeyboard::Event::willShow, {0, 500, 400, 300});
    // Over a view that ends above the keyboard's bottom, measured from that view's bottom.
    EXPECT_EQ(keyboard.height({0, 100, 400, 600}), 200);
    keyboard.apply(MobileKeyboard::Event::willHide, {0, 500, 400, 300});
    EXPECT_EQ(keyboard.height(view), 0);
}

TEST(MobileKeyboard, AFrameOutsideTheViewCoversNothing) {
    MobileKeyboard keyboard;
    keyboard.apply(MobileKeyboard::Event::willShow, {0, 900, 400, 300});
    EXPECT_EQ(keyboard.height({0, 0, 400, 800}), 0);
    keyboard.apply(MobileKeyboard::Event::willChangeFrame, {0, 800, 400, 300});  // touching only
    EXPECT_EQ(keyboard.height({0, 0, 400, 800}), 0);
    keyboard.apply(MobileKeyboard::Event::willChangeFrame, {0, 500, 0, 300});  // no width
    EXPECT_EQ(keyboard.height({0, 0, 400, 800}), 0);
    EXPECT_NE(keyboard, MobileKeyboard());
}

TEST(MobileKeyboard, PageBottomInsetIsTheLargerCover) {
    EXPECT_EQ(MobileKeyboard::pageBottomInset(80, 800, std::nullopt), 80);
    EXPECT_EQ(MobileKeyboard::pageBottomInset(80, 800, 500), 300);
    EXPECT_EQ(MobileKeyboard::pageBottomInset(80, 800, 780), 80);
}

TEST(MobileKeyCommands, TableAndRawValues) {
    using MobileKeyCommands::Command;
    using MobileKeyCommands::Key;
    auto all = allCases<Command>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], Command::newTab);
    EXPECT_EQ(all[2], Command::closeSearch);
    EXPECT_EQ(MobileKeyCommands::key(Command::newTab), Key::of("t"));
    EXPECT_EQ(MobileKeyCommands::key(Command::openLocation), Key::of("l"));
    EXPECT_EQ(MobileKeyCommands::key(Command::closeSearch), Key::escape());
    EXPECT_NE(Key::of("t"), Key::of("l"));
    EXPECT_NE(Key::of(""), Key::escape());
    EXPECT_TRUE(MobileKeyCommands::withCommand(Command::newTab));
    EXPECT_TRUE(MobileKeyCommands::withCommand(Command::openLocation));
    EXPECT_FALSE(MobileKeyCommands::withCommand(Command::closeSearch));
    EXPECT_EQ(MobileKeyCommands::title(Command::newTab), "New Tab");
    EXPECT_EQ(MobileKeyCommands::title(Command::openLocation), "Open Location");
    EXPECT_EQ(MobileKeyCommands::title(Command::closeSearch), "Close Search");
    EXPECT_EQ(rawValue(Command::openLocation), "openLocation");
    EXPECT_EQ(enumFromRaw<Command>("newTab"), Command::newTab);
    EXPECT_EQ(enumFromRaw<Command>("NewTab"), std::nullopt);
}

TEST(MobileKeyCommands, EffectFollowsSearchPageAndCover) {
    using MobileKeyCommands::Command;
    using Effect = MobileKeyCommands::Effect;
    struct Case { Command command; bool searching, hasPage; std::optional<Effect> expected; };
    for (const auto& c : std::vector<Case>{
             {Command::newTab, false, true, Effect::search},
             {Command::newTab, true, true, std::nullopt},
             {Command::openLocation, false, true, Effect::editAddress},
             {Command::openLocation, false, false, Effect::search},
             {Command::openLocation, true, true, std::nullopt},
             {Command::closeSearch, true, false, Effect::closeSearch},
             {Command::closeSearch, false, true, std::nullopt},
         }) {
        EXPECT_EQ(MobileKeyCommands::effect(c.command, c.searching, c.hasPage, false), c.expected)
            << rawValue(c.command) << " " << c.searching << c.hasPage;
        EXPECT_EQ(MobileKeyCommands::effect(c.command, c.searching, c.hasPage, true), std::nullopt) << rawValue(c.command);
    }
}

TEST(MobileHoldToTalk, TapTypesAndHoldDictatesTrimmedWords) {
    using Outcome = MobileHoldToTalk::Outcome;
    using Kind = Outcome::Kind;
    struct Case { double after; std::string heard; Outcome expected; };
    for (const auto& c : std::vector<Case>{
             {0.29, "hello", {Kind::type, ""}},
             {0, "", {Kind::type, ""}},
             {0.3, "  hello \n", {Kind::heard, "hello"}},
             {1, "\tgo to the news page\r\n", {Kind::heard, "go to the news page"}},
             {2, " ", {Kind::nothing, ""}},
             {2, "", {Kind::nothing, ""}},
         })
        EXPECT_EQ(MobileHoldToTalk::released(c.after, c.heard), c.expected) << c.after << " '" << c.heard << "'";
    EXPECT_EQ(MobileHoldToTalk::composerPlaceholder, "Hold to talk, or tap to type");
}
