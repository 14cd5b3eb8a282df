/*
 * Checks the decisions around a peek's life as plain functions of URLs, flags, ids and settings.
 * One group decides whether a link opens in a peek or leaves it, another where an expanded peek
 * goes and whether it is shown, parked or dropped. Small generic helpers work out which pinned
 * rows are listed, and the last test covers the mobile variant with its own conditions and frames.
 * No state is carried between calls, so each expectation can be read alone apart from the settings
 * object that the tests edit as they go.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Settings/AppSettings.h"
#include "MorvaneCore/Windows/MobilePeek.h"
#include "MorvaneCore/Windows/PeekRules.h"

namespace morvane {
namespace {

TEST(PeekTrigger, OpensByTheSettingsAndTheLinksHost) {
    AppSettings s;  // other sites peek, in pinned tabs only, shift-click peeks
    const std::string pinnedPage = "https://Docs.Example.com/a";
    // The scheme is checked first: with every flag set, a link that is not a web link still does
    // not peek.
    EXPECT_FALSE(PeekTrigger::opens("mailto:a@b.example", pinnedPage, true, true, true, s));
    EXPECT_FALSE(PeekTrigger::opens("file:///tmp/a.html", pinnedPage, true, true, true, s));
    EXPECT_FALSE(PeekTrigger::opens("javascript:alert(1)", pinnedPage, false, true, true, s));
    // The fifth argument says whether the tab is pinned. By default, a plain click on another
    // site's link peeks from a pinned tab but not from an ordinary one.
    EXPECT_FALSE(PeekTrigger::opens("https://other.example/", "https://docs.example.com/", false, false, false, s));
    EXPECT_TRUE(PeekTrigger::opens("https://other.example/", pinnedPage, false, false, true, s));
    // Hosts compare without regard to case, so DOCS.example.com and Docs.Example.com are the same
    // site and the link stays in the tab.
    EXPECT_FALSE(PeekTrigger::opens("https://DOCS.example.com/b", pinnedPage, false, false, true, s));
    // The fourth flag lets a link to the same host peek from a pinned tab, which a plain click
    // does not do.
    EXPECT_TRUE(PeekTrigger::opens("https://docs.example.com/b", pinnedPage, false, true, true, s));
    EXPECT_TRUE(PeekTrigger::opens("https://docs.example.com/b", "https://docs.example.com/", true, false, false, s));

    s.peekLinksToOtherSites = false;
    EXPECT_TRUE(PeekTrigger::opens("https://docs.example.com/b", pinnedPage, true, false, false, s));  // shift-click still peeks
    EXPECT_FALSE(PeekTrigger::opens("https://other.example/", pinnedPage, false, false, true, s));
    s.peekOnShiftClick = false;
    // With both settings off, neither the shift-click nor the other host is enough, even in a
    // pinned tab.
    EXPECT_FALSE(PeekTrigger::opens("https://other.example/", pinnedPage, true, false, true, s));
    // The settings are reset so that peekInEveryTab is the one change from the defaults, which
    // isolates its effect on an unpinned tab.
    s = AppSettings{};
    s.peekInEveryTab = true;
    EXPECT_TRUE(PeekTrigger::opens("https://other.example/", "https://docs.example.com/", false, false, false, s));

    EXPECT_TRUE(PeekTrigger::leavesPeek("HTTPS://example.com/", false, true));
    // Leaving a peek accepts file URLs, although opening one refuses them. Links such as
    // about:blank or text that is no URL stay inside.
    EXPECT_TRUE(PeekTrigger::leavesPeek("file:///tmp/a", false, true));
    EXPECT_FALSE(PeekTrigger::leavesPeek("https://example.com/", true, true));
    EXPECT_FALSE(PeekTrigger::leavesPeek("https://example.com/", false, false));
    EXPECT_FALSE(PeekTrigger::leavesPeek("about:blank", false, true));
    EXPECT_FALSE(PeekTrigger::leavesPeek("not a url", false, true));
}

TEST(PeekLifetime, ExpandPresenceAddressAndPinnedRows) {
    AppSettings s;
    EXPECT_EQ(PeekExpands::target(true, true, s), PeekExpand::newTab);
    s.peekExpandInSourceTab = true;
    // The source tab is used when the setting and both flags agree. If one flag is false, the peek
    // falls back to a new tab.
    EXPECT_EQ(PeekExpands::target(true, true, s), PeekExpand::sourceTab);
    EXPECT_EQ(PeekExpands::target(true, false, s), PeekExpand::newTab);
    EXPECT_EQ(PeekExpands::target(false, true, s), PeekExpand::newTab);

    const UUID t = UUID::random(), u = UUID::random();
    // With no id the peek counts as shown, even with the flag false and an empty list.
    EXPECT_EQ(PeekPresences::of(std::nullopt, {}, false), PeekPresence::shown);
    // For a peek with an id, a false flag gives dropped although the id is listed. With the flag
    // true, the list decides between shown and parked, and the id's place in it does not matter.
    EXPECT_EQ(PeekPresences::of(t, {t}, false), PeekPresence::dropped);
    EXPECT_EQ(PeekPresences::of(t, {u, t}, true), PeekPresence::shown);
    EXPECT_EQ(PeekPresences::of(t, {u}, true), PeekPresence::parked);

    EXPECT_TRUE(PeekAddress::cardHasBar(false, true, false));
    EXPECT_FALSE(PeekAddress::cardHasBar(true, false, true));
    EXPECT_FALSE(PeekAddress::cardHasBar(false, false, false));
    const PeekAddress::Page page{t, "https://a.example/", true, false, false};
    EXPECT_EQ(PeekAddress::sidebarShows(page, false), page);
    EXPECT_EQ(PeekAddress::sidebarShows(page, true), std::nullopt);
    using Item = ToolbarComposition::Item;
    const Item copy = Item::plain(Item::Case::copyURL);
    // Back and divider items are filtered out, while copy items stay in order and duplicates are
    // kept.
    EXPECT_EQ(PeekAddress::fieldAccessories({Item::back(true), copy, Item::plain(Item::Case::divider), copy}), (std::vector<Item>{copy, copy}));
    EXPECT_TRUE(PeekAddress::fieldAccessories({}).empty());

    // The first value wins when both are present, and the second is a fallback.
    EXPECT_EQ(PinnedPeek::showing<char>('A', 'B'), 'A');
    EXPECT_EQ(PinnedPeek::showing<char>(std::nullopt, 'B'), 'B');
    EXPECT_EQ(PinnedPeek::collapsing<char>('A'), 'A');
    // The result is the third value, unless it is missing or equal to one of the first two. 'B'
    // passes beside 'A' and nothing, but not once 'B' is also the second value.
    EXPECT_EQ(PinnedPeek::closing<char>('A', std::nullopt, 'B'), 'B');
    EXPECT_EQ(PinnedPeek::closing<char>('A', 'B', 'B'), std::nullopt);
    EXPECT_EQ(PinnedPeek::closing<char>('A', 'C', 'A'), std::nullopt);
    EXPECT_EQ(PinnedPeek::closing<char>('A', 'C', std::nullopt), std::nullopt);
    // Rows are filtered from the given list, so its order and its duplicates survive: the two 'B'
    // rows both stay.
    EXPECT_EQ(PinnedPeek::listed<char>('B', std::nullopt, {'A', 'B', 'C', 'B'}), (std::vector<char>{'B', 'B'}));
    EXPECT_EQ(PinnedPeek::listed<char>('A', 'C', {'A', 'B', 'C'}), (std::vector<char>{'A', 'C'}));
    EXPECT_TRUE(PinnedPeek::listed<char>(std::nullopt, std::nullopt, {'A'}).empty());
}

TEST(MobilePeek, OpensOffHostLinksOfPinnedTabsBesideItsActions) {
    const std::optional<std::string> from = "https://docs.example.com/";
    EXPECT_TRUE(MobilePeek::opens("https://other.example/", from, true, true, false, false));
    EXPECT_TRUE(MobilePeek::opens("HTTP://other.example/", std::nullopt, true, true, false, false));  // no page counts as leaving
    // This and the refusals below each change one condition of the first accepted call: here the
    // host, then one of the flags, and last the scheme.
    EXPECT_FALSE(MobilePeek::opens("https://Docs.example.com/b", from, true, true, false, false));
    EXPECT_FALSE(MobilePeek::opens("https://other.example/", from, true, false, false, false));
    EXPECT_FALSE(MobilePeek::opens("https://other.example/", from, true, true, false, true));
    EXPECT_FALSE(MobilePeek::opens("https://other.example/", from, true, true, true, false));
    EXPECT_FALSE(MobilePeek::opens("https://other.example/", from, false, true, false, false));
    EXPECT_FALSE(MobilePeek::opens("file:///tmp/a.html", from, true, true, false, false));

    const UUID space = UUID::random();
    // Favorites count as pinned along with the pinned container. A tab with no container does not.
    EXPECT_TRUE(MobilePeek::isPinned(ContainerKind::favorites(space)));
    EXPECT_TRUE(MobilePeek::isPinned(ContainerKind::pinned(space)));
    EXPECT_FALSE(MobilePeek::isPinned(ContainerKind::today(space)));
    EXPECT_FALSE(MobilePeek::isPinned(std::nullopt));

    using MobilePeek::Frames;
    // Card, a gap of 12 and the 40 wide buttons are centred together: 860 + 12 + 40 = 912, and
    // (1194 − 912) / 2 = 141. The height leaves 24 at both ends: 834 − 48 = 786.
    EXPECT_EQ(MobilePeek::frames({0, 0, 1194, 834}), (Frames{{141, 24, 860, 786}, {1013, 32, 40, 136}}));
    const Frames small = MobilePeek::frames({0, 0, 400, 40});
    EXPECT_NEAR(small.card.width, 308, 1e-9);
    // A height of 40 cannot hold the two margins of 24, so the card's height is clamped to 0.
    EXPECT_EQ(small.card.height, 0);
    // A size that is not a number gives 860 or 900 instead of spreading NaN into the frames.
    EXPECT_EQ(MobilePeek::frames({0, 0, NAN, 100}).card.width, 860);
    EXPECT_EQ(MobilePeek::frames({0, 0, 400, NAN}).card.height, 900);
    EXPECT_EQ(MobilePeek::frames({0, 0, 10, 10}).card.width, 0);

    EXPECT_EQ(enumFromRaw<MobilePeek::Action>("split"), MobilePeek::Action::split);
    EXPECT_EQ(enumFromRaw<MobilePeek::Action>("Split"), std::nullopt);
    EXPECT_EQ(MobilePeek::label(MobilePeek::Action::expand), "Open as Tab");
    EXPECT_EQ(MobilePeek::symbol(MobilePeek::Action::split), "rectangle.split.2x1");
}

}  // namespace
}  // namespace morvane
