#include <gtest/gtest.h>

#include "MorvaneCore/Sidebar/FolderPeek.h"
#include "MorvaneCore/Sidebar/SidebarFolderCards.h"

namespace morvane {
namespace {

using SidebarFolderCards::Card;
using SidebarFolderCards::Plan;

TEST(SidebarFolderCards, PlansNestedCardsWithTheirPadsAndInsets) {
    const auto none = std::nullopt;
    struct Case {
        std::vector<std::optional<int>> depths;
        std::vector<bool> open;
        Plan want;
    };
    for (const auto& c : std::vector<Case>{
             // An open folder with nothing inside still gets its card.
             {{0, 0}, {true, false}, {{{0, 0, 0, 1}}, {4, 0}, {4, 0}, {4, 0}}},
             {{0, 1, 2, 2, 1, 0},
              {true, true},
              {{{0, 4, 0, 1}, {1, 3, 1, 1}}, {4, 4, 0, 0, 0, 0}, {0, 0, 0, 4, 4, 0}, {4, 8, 8, 8, 4, 0}}},
             // A row outside every tree closes all cards at the row before it.
             {{0, 1, 2, none, 0}, {true, true}, {{{0, 2, 0, 2}, {1, 2, 1, 1}}, {4, 4, 0, 0, 0}, {0, 0, 8, 0, 0}, {4, 8, 8, 0, 0}}},
             {{0, 1, 2}, {true, true}, {{{0, 2, 0, 2}, {1, 2, 1, 1}}, {4, 4, 0}, {0, 0, 8}, {4, 8, 8}}},
             {{0, 1, 1}, {true, true}, {{{0, 2, 0, 1}, {1, 1, 1, 1}}, {4, 4, 0}, {0, 4, 4}, {4, 8, 4}}},
             {{}, {}, {}},
             {{none, none}, {true}, {{}, {0, 0}, {0, 0}, {0, 0}}},
         }) {
        EXPECT_EQ(SidebarFolderCards::plan(c.depths, c.open), c.want) << c.depths.size();
    }
}

TEST(SidebarFolderCards, CornersAndFrames) {
    for (auto [level, radius] : std::vector<std::pair<int, double>>{{0, 10}, {1, 6}, {2, 4}, {3, 4}})
        EXPECT_EQ((Card{0, 0, level, 1}.cornerRadius()), radius);
    const std::vector<Rect> rows{{0, 10, 100, 30}, {0, 40, 100, 30}, {0, 70, 100, 30}};
    const Rect area{0, 0, 100, 300};
    EXPECT_EQ(SidebarFolderCards::frame({0, 2, 0, 2}, rows, area), (Rect{0, 6, 100, 102}));
    EXPECT_EQ(SidebarFolderCards::frame({1, 2, 2, 1}, rows, area), (Rect{8, 36, 84, 68}));
    EXPECT_EQ(SidebarFolderCards::frame({0, 3, 0, 1}, rows, area), Rect{});
    EXPECT_EQ(SidebarFolderCards::frame({-1, 1, 0, 1}, rows, area), Rect{});
    EXPECT_EQ(SidebarFolderCards::frame({0, 0, 20, 1}, rows, area).width, 0);
}

TEST(FolderPeek, KeepsTheTabsOpenedFromACollapsedFolder) {
    using Peeks = FolderPeek::Peeks<char>;
    const auto expanded = [](std::string set) { return std::function<bool(const char&)>([set](char f) { return set.find(f) != set.npos; }); };
    EXPECT_EQ(FolderPeek::host<char>({'A', 'B'}, expanded("A")), 'B');
    EXPECT_EQ(FolderPeek::host<char>({'A', 'B'}, expanded("")), 'A');
    EXPECT_EQ(FolderPeek::host<char>({'A', 'B'}, expanded("AB")), std::nullopt);

    Peeks peeks = FolderPeek::opening<char>('t', {'A', 'B'}, expanded("A"), {});
    peeks = FolderPeek::opening<char>('t', {'A', 'B'}, expanded("A"), peeks);
    EXPECT_EQ(peeks, (Peeks{{'B', {'t'}}}));
    EXPECT_EQ(FolderPeek::opening<char>('u', {'A', 'B'}, expanded("AB"), peeks), peeks);
    EXPECT_EQ(FolderPeek::opening<char>('u', {'A', 'B'}, expanded("A"), peeks), (Peeks{{'B', {'t', 'u'}}}));

    const Peeks f{{'F', {'a', 'b'}}, {'G', {'c'}}};
    EXPECT_EQ(FolderPeek::expanding<char>('F', true, 'T', f), (Peeks{{'G', {'c'}}}));
    EXPECT_EQ(FolderPeek::expanding<char>('F', false, std::nullopt, f), (Peeks{{'G', {'c'}}}));
    EXPECT_EQ(FolderPeek::expanding<char>('F', false, 'T', f), (Peeks{{'F', {'T'}}, {'G', {'c'}}}));
    EXPECT_TRUE(FolderPeek::clickOpens(false));
    EXPECT_FALSE(FolderPeek::clickOpens(true));

    EXPECT_EQ(FolderPeek::removing<char>('T', {{'F', {'T'}}, {'G', {'U', 'T', 'V'}}}), (Peeks{{'G', {'U', 'V'}}}));
    // Sidebar order, not peek order; peeks no longer inside are not listed.
    EXPECT_EQ(FolderPeek::listed<char>('F', {{'F', {'C', 'X', 'A'}}}, {'A', 'B', 'C'}), (std::vector<char>{'A', 'C'}));
    EXPECT_TRUE(FolderPeek::listed<char>('G', {{'F', {'A'}}}, {'A'}).empty());
}

TEST(FolderPreviewRows, FindsTheRowUnderThePointer) {
    struct Case {
        double y, offset, height;
        int count;
        std::optional<int> want;
    };
    for (const auto& c : std::vector<Case>{{10, 0, 200, 3, 0},
                                           {49, 0, 200, 3, 1},
                                           {48.9, 0, 200, 3, 0},
                                           {3, 0, 200, 3, std::nullopt},
                                           {200, 0, 200, 3, std::nullopt},
                                           {-1, 0, 200, 3, std::nullopt},
                                           {150, 0, 200, 3, std::nullopt},
                                           {10, 90, 200, 3, 2},
                                           {10, 0, 200, 0, std::nullopt},
                                           {std::nan(""), 0, 200, 3, std::nullopt}})
        EXPECT_EQ(FolderPreviewRows::row(c.y, c.offset, c.height, c.count), c.want) << c.y << " " << c.offset;
}

}  // namespace
}  // namespace morvane
