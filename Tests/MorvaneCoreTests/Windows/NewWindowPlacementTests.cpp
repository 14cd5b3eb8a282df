#include <gtest/gtest.h>

#include "MorvaneCore/Windows/NewWindowPlacement.h"

namespace morvane {
namespace {

using Kind = NewWindowPlacement::Kind;

TEST(NewWindowPlacement, CascadesOrOpensInFullScreen) {
    const Rect screen{0, 0, 1440, 875};
    EXPECT_EQ(NewWindowPlacement::of(Rect{100, 100, 800, 600}, false, screen, {1200, 800}), (NewWindowPlacement{Kind::cascaded, {122, 78, 800, 600}}));
    EXPECT_EQ(NewWindowPlacement::of(Rect{700, 30, 800, 600}, false, screen, {1200, 800}), (NewWindowPlacement{Kind::cascaded, {22, 253, 800, 600}}));
    EXPECT_EQ(NewWindowPlacement::of(Rect{5000, -20, 800, 600}, false, std::nullopt, {}), (NewWindowPlacement{Kind::cascaded, {5022, -42, 800, 600}}));
    const auto full = NewWindowPlacement::of(Rect{0, 0, 1440, 900}, true, Rect{0, 0, 1440, 900}, {1200, 1000});
    EXPECT_TRUE(full.opensFullScreen());
    EXPECT_EQ(full.frame(), (Rect{120, 0, 1200, 900}));
    const auto none = NewWindowPlacement::of(std::nullopt, true, screen, {1200, 800});
    EXPECT_EQ(none.kind, Kind::standard);
    EXPECT_FALSE(none.frame() || none.opensFullScreen());
}

TEST(NewWindowPlacement, TestScreensArePickedByTheirVariable) {
    using TestScreen::Display;
    const std::vector<Display> displays{{"Built-in Display", {0, 0, 1440, 900}, {0, 0, 1440, 875}},
                                        {"Office Monitor", {-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1055}},
                                        {"Projector", {1440, 0, 1024, 768}, {1440, 0, 1024, 768}}};
    struct Case {
        std::optional<std::string> value;
        std::optional<std::size_t> picked;
    };
    const std::vector<Case> cases = {{" Left\t", 1},  {"right", 2},        {"MAIN", 0},        {"OFFICE", 1},        {"projector", 2},
                                     {"o", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt}, {"left\n", std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("(none)"));
        EXPECT_EQ(TestScreen::pick(c.value, displays), c.picked);
    }
    EXPECT_FALSE(TestScreen::pick("main", {}));
    const std::vector<Display> twoOffices{{"Office Left", {}, {}}, {"Office Right", {}, {}}};
    EXPECT_FALSE(TestScreen::pick("office", twoOffices));
    EXPECT_EQ(TestScreen::pick("office right", twoOffices), 1u);

    // From the big display onto the projector: same distance from the top-left, shrunk, clamped.
    const Rect moved = TestScreen::place({-1900, 55, 1200, 900}, displays[2], displays);
    EXPECT_EQ(moved, (Rect{1440, 0, 1024, 768}));
    const Rect small = TestScreen::place({-1800, 500, 400, 300}, displays[2], displays);
    EXPECT_EQ(small, (Rect{1560, 213, 400, 300}));
    // A frame on no display is centred.
    EXPECT_EQ(TestScreen::place({9000, 9000, 200, 100}, displays[0], displays), (Rect{620, 387.5, 200, 100}));
    EXPECT_EQ(TestScreen::centre({2000, 100}, displays[0]), (Rect{0, 387.5, 1440, 100}));
}

}  // namespace
}  // namespace morvane
