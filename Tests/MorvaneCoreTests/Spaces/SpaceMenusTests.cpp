/*
 * Tests what the space menus offer and how the dock and header adapt to the number of spaces. Menu
 * sections depend on the count, two flags and the place the menu was opened from. Dock widths
 * share out the available room, round down to half points and keep a minimum. The last test covers
 * small decisions around these: whether header and icons are hidden, where a stray page opens and
 * which new name a rename accepts.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Settings/AppSettings.h"
#include "MorvaneCore/Spaces/SpaceDock.h"
#include "MorvaneCore/Spaces/SpaceHeaderVisibility.h"
#include "MorvaneCore/Spaces/SpaceMenuLayout.h"

namespace morvane {
namespace {

using namespace SpaceMenuLayout;
using enum SpaceMenuLayout::Item;
using Sections = std::vector<std::vector<Item>>;
using Widths = std::vector<double>;

TEST(SpaceMenus, SectionsByOriginAndHeader) {
    // The names export_ and delete_ end in an underscore because the plain words are C++ keywords.
    EXPECT_EQ(sections(3, false, false, Origin::header),
              (Sections{{changeIcon, rename, editTheme, setProfile, searchEngine}, {newFolder, liveFolders}, {export_},
                        {manageSpaces}, {delete_}}));
    // A single space cannot be deleted, and the library menu offers hiding the header here; with
    // three spaces that section is gone, which leaves four.
    EXPECT_EQ(sections(1, false, false, Origin::library)[3], (std::vector<Item>{hideSpaceHeader}));
    EXPECT_EQ(sections(3, false, false, Origin::library).size(), 4u);
    auto hidden = sections(1, false, true, Origin::header);
    // With the header hidden, its own menu has no changeIcon, while the dock menu below still
    // starts with it.
    EXPECT_EQ(hidden[0].front(), rename);
    EXPECT_EQ(hidden[3], (std::vector<Item>{manageSpaces, showSpaceHeader}));
    EXPECT_EQ(sections(1, false, true, Origin::dock)[0].front(), changeIcon);
    // When the second argument is true, the origin and the hidden header make no difference: the
    // same two short sections appear.
    for (auto origin : {Origin::header, Origin::library, Origin::dock})
        EXPECT_EQ(sections(1, true, true, origin), (Sections{{changeIcon, rename, editTheme, searchEngine}, {newFolder}}));

    // Renaming from the dock opens the space first unless the last argument is true; deleting does
    // not.
    EXPECT_TRUE(opensSpaceFirst(rename, Origin::dock, false));
    EXPECT_FALSE(opensSpaceFirst(rename, Origin::dock, true));
    EXPECT_FALSE(opensSpaceFirst(rename, Origin::header, false));
    EXPECT_FALSE(opensSpaceFirst(delete_, Origin::dock, false));

    std::vector<UUID> ids;
    // Eleven spaces go past the nine that get a shortcut; positions keep counting from 1 without
    // one.
    for (int i = 0; i < 11; ++i) ids.push_back(UUID::random());
    SpacesMenuComposition menu(ids);
    ASSERT_EQ(menu.navigation.size(), 11u);
    EXPECT_EQ(menu.navigation[0].shortcutID, "space1");
    EXPECT_EQ(menu.navigation[8].shortcutID, "space9");
    EXPECT_EQ(menu.navigation[9].position, 10);
    EXPECT_FALSE(menu.navigation[9].shortcutID || menu.navigation[10].shortcutID);
    EXPECT_EQ(menu.navigation[10].spaceID, ids[10]);
}

TEST(SpaceMenus, DockWidthsFloorToHalves) {
    EXPECT_EQ(SpaceDock::widths(3, 0, 300, false), (Widths{34, 34, 34}));
    // 100 / 3 is 33.33, which floors to 33 on the half-point grid; with 300 available the width
    // stops at 34.
    EXPECT_EQ(SpaceDock::widths(3, 0, 100, false), (Widths{33, 33, 33}));
    Widths squeezed(10, 14);
    // An even share of 150 / 10 = 15 is too small for the chosen space. It gets 22 and the others
    // (150 - 22) / 9 = 14.2, floored to 14.
    squeezed[2] = 22;
    EXPECT_EQ(SpaceDock::widths(10, 2, 150, false), squeezed);
    EXPECT_EQ(SpaceDock::widths(10, 2, 150, true), Widths(10, 15));
    // Without a chosen index the others still get 14, as if the 22 were set aside.
    EXPECT_EQ(SpaceDock::widths(10, std::nullopt, 150, false), Widths(10, 14));
    EXPECT_EQ(SpaceDock::widths(1, 0, 10, false), Widths{10});
    // (60 - 22) / 19 = 2 is below the minimum of 4, so the widths add up to 98 and exceed the
    // room. Callers cannot rely on the sum fitting.
    Widths many(20, 4);
    many[0] = 22;
    EXPECT_EQ(SpaceDock::widths(20, 0, 60, false), many);
    EXPECT_TRUE(SpaceDock::widths(0, 0, 60, false).empty());
    // Negative room still gives the two minimum widths.
    EXPECT_EQ(SpaceDock::widths(2, 0, -5, false), (Widths{22, 4}));
    EXPECT_TRUE(SpaceDock::isSqueezed(10, 150, false));
    EXPECT_FALSE(SpaceDock::isSqueezed(10, 150, true));
    EXPECT_FALSE(SpaceDock::isSqueezed(1, 5, false));

    // The space being created counts as well: three spaces share 100 as four widths of 25. A lone
    // one stops at 28, and 50 / 31 is raised to 4.
    EXPECT_EQ(SpaceDock::widthsWhileCreating(3, 100), Widths(4, 25));
    EXPECT_EQ(SpaceDock::widthsWhileCreating(0, 100), Widths{28});
    EXPECT_EQ(SpaceDock::widthsWhileCreating(30, 50), Widths(31, 4));
    EXPECT_EQ(SpaceDock::iconSize(34), 13);
    EXPECT_EQ(SpaceDock::iconSize(12), 9);
    EXPECT_EQ(SpaceDock::iconSize(4), 8);
    EXPECT_EQ(SpaceDock::wide<int>(1, 2), 2);
    EXPECT_EQ(SpaceDock::wide<int>(1, std::nullopt), 1);
    EXPECT_TRUE(SpaceDock::isLit(false, true, false, false, true));
    // The first flag lights the item, the fifth cancels that, and the fourth brings it back; the
    // second flag is enough even with the fifth set.
    EXPECT_TRUE(SpaceDock::isLit(true, false, false, false, false));
    EXPECT_FALSE(SpaceDock::isLit(true, false, false, false, true));
    EXPECT_TRUE(SpaceDock::isLit(true, false, false, true, true));
    EXPECT_EQ(SpaceDock::dotAlpha(true, false), 0.18);
    EXPECT_EQ(SpaceDock::dotAlpha(false, false), 0.25);
    EXPECT_EQ(SpaceDock::dotAlpha(false, true), 0.5);
}

TEST(SpaceMenus, HeaderVisibilityStrayPagesAndRenaming) {
    struct Case {
        bool header, single;
        int count;
        bool hidesHeader, hidesIcons;
        SpaceHeaderVisibility::ShowAction action;
    };
    using enum SpaceHeaderVisibility::ShowAction;
    // Hiding for a single space needs a count of exactly 1, so 0 hides nothing. Turning the header
    // off altogether hides it at two spaces too but leaves the icons, and then the action is
    // showSpaceHeader.
    for (auto c : std::vector<Case>{{true, true, 1, false, false, showOnSingleSpace},
                                    {true, false, 1, true, true, showOnSingleSpace},
                                    {true, false, 2, false, false, showOnSingleSpace},
                                    {false, true, 2, true, false, showSpaceHeader},
                                    {true, false, 0, false, false, showOnSingleSpace}}) {
        SpaceHeaderVisibility v{c.header, c.single, c.count};
        EXPECT_EQ(v.hidesHeader(false), c.hidesHeader) << c.header << c.single << c.count;
        EXPECT_EQ(v.hidesSpaceIcons(false), c.hidesIcons) << c.header << c.single << c.count;
        EXPECT_EQ(v.showAction(), c.action) << c.header << c.single << c.count;
        // Passing true keeps both visible whatever the settings say.
        EXPECT_FALSE(v.hidesHeader(true) || v.hidesSpaceIcons(true));
    }
    AppSettings settings;
    settings.showSpaceHeaderOnSingleSpace = false;
    EXPECT_TRUE(SpaceHeaderVisibility::of(settings, 1).singleSpaceMode());

    // An empty string is still a value and opens a tab; only a missing one leads to the incognito
    // window.
    EXPECT_EQ(StrayPagePlacement::of(std::string()), (StrayPagePlacement{StrayPagePlacement::Tab{""}}));
    EXPECT_EQ(StrayPagePlacement::of(std::nullopt), (StrayPagePlacement{StrayPagePlacement::IncognitoWindow{}}));

    EXPECT_EQ(SpaceRenameDialog::title("Work"), "Rename \u201CWork\u201D");
    EXPECT_EQ(SpaceRenameDialog::actions()[0].title, "Rename");
    EXPECT_EQ(SpaceRenameDialog::actions()[1].role, SpaceRenameDialog::Action::Role::cancel);
    EXPECT_FALSE(SpaceRenameDialog::newName(" \n\t ", "Work"));
    // The name is trimmed before the comparison, so extra whitespace is no change, while a
    // different letter case is.
    EXPECT_FALSE(SpaceRenameDialog::newName("  Work\n", "Work"));
    EXPECT_EQ(SpaceRenameDialog::newName(" work ", "Work"), "work");
    std::string long61;
    for (int i = 0; i < 61; ++i) long61 += "\u00E9";  // one character, two bytes
    // The limit counts characters: 60 of them take 120 bytes here, and a limit of 60 bytes would
    // keep half as many.
    EXPECT_EQ(SpaceRenameDialog::newName(long61, "Work"), long61.substr(0, 120));
}

}  // namespace
}  // namespace morvane
