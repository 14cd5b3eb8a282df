#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Import/ZodProfileRebuild.h"
#include "MorvaneCore/Spaces/ZodSpaceIcon.h"

using namespace morvane;

namespace {

TEST(ZodProfileRebuild, MovesOnlyUnambiguousTitlesIntoAProfileFolder) {
    using ZodProfileRebuild::Move;
    const UUID work = UUID::random(), home = UUID::random(), pinned = UUID::random(), dup1 = UUID::random(), dup2 = UUID::random(),
               solo = UUID::random();
    const std::vector<ZodProfileRebuild::QorSpace> qor{{work, "Work", true},   {home, "Home", true},  {pinned, "Fixed", false},
                                                       {dup1, "Play", true},   {dup2, "play", true},  {solo, "Solo", true}};
    const std::vector<ZodProfileRebuild::ZodSpace> zod{{"work", "Profile 1", "Job"},   {"WORK", "Profile 1", "Job too"},
                                                       {"Home", "Profile 2", "Family"}, {"home", std::nullopt, "Me"},
                                                       {"Fixed", "Profile 3", "F"},    {"Play", "Profile 4", "P"},
                                                       {"Solo", std::nullopt, "Me"}};
    EXPECT_EQ(ZodProfileRebuild::moves(qor, zod), (std::vector<Move>{{work, "Work", "Profile 1", "Job"}}));
    EXPECT_TRUE(ZodProfileRebuild::moves(qor, {{"Home", "Profile 2", "A"}, {"Home", "Profile 5", "B"}}).empty());
}

TEST(ZodSpaceIcon, TablesAsTheOtherBrowserNamesThem) {
    EXPECT_EQ(std::size(ZodSpaceIcon::picker), 56u);
    EXPECT_EQ(ZodSpaceIcon::symbol("colorPallete"), "paintpalette.fill");
    EXPECT_EQ(ZodSpaceIcon::symbol("colorPalette"), std::nullopt);
    EXPECT_EQ(ZodSpaceIcon::symbol("search"), "magnifyingglass");
    EXPECT_EQ(ZodSpaceIcon::symbol("Star"), std::nullopt);
    EXPECT_EQ(ZodSpaceIcon::zodIcon("birthday.cake.fill"), "pizza");
    EXPECT_EQ(ZodSpaceIcon::zodIcon("star.fill"), std::nullopt);
    // This browser's picker offers the same symbols first, in the same order.
    const auto& offered = SpaceIcon::pickerSymbols();
    for (std::size_t i = 0; i < std::size(ZodSpaceIcon::picker); ++i) EXPECT_EQ(offered.at(i), ZodSpaceIcon::picker[i].symbol) << i;
}

TEST(ZodSpaceIcon, RecordsBecomeSpaceIcons) {
    const auto known = [](const std::string& name) { return name == "hare.fill"; };
    const SpaceIcon fallback = SpaceIcon::emoji("\U0001F5C2\uFE0F");
    struct Case {
        std::string record;
        SpaceIcon expected;
    };
    for (const auto& c : std::vector<Case>{
             {R"({"emoji_v2":"🚀","icon":"star"})", SpaceIcon::emoji("🚀")},
             {R"({"emoji_v2":"","icon":"star"})", SpaceIcon::none()},
             {R"({"emoji":128512})", SpaceIcon::emoji("\U0001F600")},
             {R"({"emoji":55296,"icon":"pizza"})", SpaceIcon::symbol("birthday.cake.fill")},
             {R"({"emoji":1114112,"icon":"search"})", SpaceIcon::symbol("magnifyingglass")},
             {R"({"emoji_v2":5,"icon":"nothing","symbol":"hare.fill"})", SpaceIcon::symbol("hare.fill")},
             {R"({"icon":"nothing","symbol":"tortoise.fill"})", fallback},
             {R"({"symbol":""})", fallback},
             {R"({})", fallback},
         }) {
        auto record = parseJson(c.record);
        ASSERT_TRUE(record) << c.record;
        EXPECT_EQ(ZodSpaceIcon::icon(&*record, known), c.expected) << c.record;
    }
    EXPECT_EQ(ZodSpaceIcon::icon(nullptr, known), SpaceIcon::none());
}

}  // namespace
