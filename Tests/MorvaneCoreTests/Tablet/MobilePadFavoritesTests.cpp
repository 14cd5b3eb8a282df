#include <gtest/gtest.h>

#include <string>

#include "MorvaneCore/Tablet/MobilePadFavorites.h"

using namespace morvane;

TEST(MobilePadFavorites, DropIndexInTheListWithoutTheDraggedOne) {
    const std::vector<std::string> list{"A", "B", "C", "D"};
    struct Case { std::string dragging; std::optional<std::string> onto; std::optional<std::size_t> expected; };
    for (const auto& c : std::vector<Case>{
             {"A", "C", 2},             // after C: B, C, A, D
             {"D", "B", 1},             // before B: A, D, B, C
             {"B", "C", 2},             // after C: A, C, B, D
             {"C", "B", 1},             // before B: A, C, B, D
             {"A", "D", 3},             // to the end
             {"D", "A", 0},             // to the front
             {"D", std::nullopt, std::nullopt},
             {"B", std::nullopt, 3},    // A, C, D, B
             {"B", "B", std::nullopt},
             {"B", "Z", std::nullopt},
             {"Z", std::nullopt, 4},    // a favourite from elsewhere goes last
             {"Z", "C", 2},             // before C
         })
        EXPECT_EQ(MobilePadFavorites::index(c.dragging, c.onto, list), c.expected) << c.dragging << " onto " << c.onto.value_or("(end)");
    EXPECT_EQ(MobilePadFavorites::index(std::string("A"), std::optional<std::string>(), std::vector<std::string>{}), 0u);
    EXPECT_EQ(MobilePadFavorites::removed, MobilePadFavorites::Removed::lastInPinned);
}

TEST(MobilePadFavorites, EveryMoveOfADraggedFavouriteIsTheInsertItNames) {
    // Inserting at the answer must put the dragged favourite right after (or before) its target.
    const std::vector<int> list{1, 2, 3, 4, 5};
    for (int dragging : list)
        for (int onto : list) {
            auto at = MobilePadFavorites::index(dragging, std::optional<int>(onto), list);
            if (dragging == onto) {
                EXPECT_EQ(at, std::nullopt);
                continue;
            }
            ASSERT_TRUE(at);
            std::vector<int> rest;
            for (int id : list)
                if (id != dragging) rest.push_back(id);
            rest.insert(rest.begin() + std::ptrdiff_t(*at), dragging);
            const auto d = std::find(rest.begin(), rest.end(), dragging), o = std::find(rest.begin(), rest.end(), onto);
            EXPECT_EQ(dragging < onto ? o + 1 : o - 1, d) << dragging << " onto " << onto;
        }
}
