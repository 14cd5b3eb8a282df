/*
 * Covers the icon of a space from its payload to the mark drawn for it in the dock. An icon holds
 * an emoji, a symbol name, image bytes or nothing, and the dock turns it into a glyph or a plain
 * dot. The draft of a new space goes through the same marks but holds its icon back until a theme
 * is chosen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MorvaneCore/Spaces/SpaceCreationDraft.h"
#include "MorvaneCore/Spaces/SpaceDock.h"
#include "MorvaneCore/Spaces/SpaceIcon.h"

namespace morvane {
namespace {

TEST(SpaceIcon, PayloadsPickerSymbolsAndDockMarks) {
    const auto seedling = SpaceIcon::newSpace();
    EXPECT_EQ(seedling.emojiText(), "\U0001F331");
    // Just one payload is present at a time; emojiText answers other kinds with an empty string,
    // the other two with no value.
    EXPECT_FALSE(seedling.symbolName() || seedling.imageBytes());
    const auto leaf = SpaceIcon::symbol("leaf.fill");
    EXPECT_EQ(leaf.emojiText(), "");
    EXPECT_EQ(leaf.symbolName(), "leaf.fill");
    // The escape ends before P, which is no hex digit. The bytes are carried as given and need not
    // be a complete image.
    EXPECT_EQ(SpaceIcon::image("\x89PNG").imageBytes(), "\x89PNG");
    EXPECT_NE(SpaceIcon::image("a"), SpaceIcon::image("b"));

    const auto& symbols = SpaceIcon::pickerSymbols();
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(symbols.size(), 120u);
    EXPECT_EQ(symbols.front(), "star.fill");
    EXPECT_EQ(symbols.back(), "tortoise.fill");
    // The extra symbols follow the first 56.
    EXPECT_EQ(symbols[56], SpaceIcon::extraPickerSymbols().front());
    EXPECT_EQ(std::count(symbols.begin(), symbols.end(), "cloud") + std::count(symbols.begin(), symbols.end(), "cloud.fill"), 2);

    using Mark = SpaceDockMark;
    // With the last flag set, the middle flag decides between the icon and a dot of 4. With it
    // clear, the icon is drawn either way, and an empty icon becomes a dot of 8.
    EXPECT_EQ(SpaceDock::mark(leaf, false, true), Mark::dot(4));
    EXPECT_EQ(SpaceDock::mark(leaf, true, true), (Mark{Mark::Kind::symbol, "leaf.fill", 0}));
    EXPECT_EQ(SpaceDock::mark(SpaceIcon::none(), true, false), Mark::dot(8));
    EXPECT_EQ(SpaceDock::mark(seedling, false, false), (Mark{Mark::Kind::emoji, "\U0001F331", 0}));
}

TEST(SpaceIcon, NewSpaceDraftTitlesAndMarks) {
    SpaceCreationDraft draft(SpaceTheme::presets()[0], std::nullopt);
    // Whitespace alone counts as no title.
    draft.title = " \n\t ";
    EXPECT_FALSE(draft.canCreate());
    draft.title = "  Work  ";
    EXPECT_TRUE(draft.canCreate());
    EXPECT_EQ(draft.createdTitle(), "Work");
    // Longer titles are cut to 60 characters, not refused.
    draft.title = std::string(70, 'x');
    EXPECT_EQ(draft.createdTitle(), std::string(60, 'x'));
    draft.icon = SpaceIcon::emoji("\U0001F680");
    // The emoji is already set, yet the mark stays a dot until themeChosen is true.
    EXPECT_EQ(draft.dockMark(), SpaceDockMark::dot(8));
    draft.themeChosen = true;
    EXPECT_EQ(draft.dockMark(), (SpaceDockMark{SpaceDockMark::Kind::emoji, "\U0001F680", 0}));
    draft.icon = SpaceIcon::none();
    EXPECT_EQ(draft.dockMark(), SpaceDockMark::dot(8));
}

}  // namespace
}  // namespace morvane
