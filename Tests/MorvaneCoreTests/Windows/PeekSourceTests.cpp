#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MorvaneCore/Windows/PeekSource.h"

namespace morvane {
namespace {

using namespace PeekSource;

TEST(PeekSource, OriginsAndCloseTargets) {
    const Rect page{0, 0, 800, 600};
    EXPECT_EQ(origin(Rect{10, 10, 50, 12}, Point{3, 5}, 5, page), (Origin{Origin::Kind::link, {10, 10, 50, 12}}));
    EXPECT_FALSE(origin(std::nullopt, Point{100, 100}, 1.0, page));
    EXPECT_EQ(origin(std::nullopt, Point{100, 100}, 0.99, page), (Origin{Origin::Kind::click, {90, 90, 20, 20}}));
    EXPECT_EQ(origin(std::nullopt, Point{3, 5}, 0, page)->rect, (Rect{0, 0, 20, 20}));
    EXPECT_EQ(origin(std::nullopt, Point{799, 599}, 0, page)->rect, (Rect{780, 580, 20, 20}));
    EXPECT_FALSE(origin(std::nullopt, Point{5, 5}, 0, Rect{0, 0, 15, 600}));
    EXPECT_FALSE(origin(std::nullopt, Point{900, 5}, 0, page));
    EXPECT_EQ(reopenOrigin(Point{100, 100}, page)->rect, (Rect{90, 90, 20, 20}));
    EXPECT_FALSE(reopenOrigin(std::nullopt, page));

    const Rect stored{1, 2, 3, 4}, area{0, 0, 100, 100};
    EXPECT_EQ(closeTarget({SourceAnswer::Kind::noAnswer}, stored, area), (CloseTarget{CloseTarget::Kind::link, stored}));
    EXPECT_EQ(closeTarget({SourceAnswer::Kind::gone}, stored, area), (CloseTarget{CloseTarget::Kind::area, area}));
    EXPECT_EQ(closeTarget({SourceAnswer::Kind::found, {5, 5, 5, 5}}, stored, area), (CloseTarget{CloseTarget::Kind::link, {5, 5, 5, 5}}));
    EXPECT_EQ(screenshotParams, R"({"format":"jpeg","quality":85,"optimizeForSpeed":true})");
}

TEST(PeekSource, ScriptsAndFractions) {
    const auto none = sourceScript(std::nullopt);
    EXPECT_NE(none.find("const px = NaN * vv.width + vv.offsetLeft, py = NaN * vv.height + vv.offsetTop;"), std::string::npos);
    const auto half = sourceScript(Point{0.5, 0.25});
    EXPECT_NE(half.find("const px = 0.5 * vv.width"), std::string::npos);
    EXPECT_NE(half.find("py = 0.25 * vv.height"), std::string::npos);
    EXPECT_NE(sourceScript(Point{1e-05, 0.1}).find("const px = 1e-05 * vv.width"), std::string::npos);
    EXPECT_EQ(half.substr(0, 9), "(() => {\n");
    EXPECT_EQ(half.substr(half.size() - 5), "\n})()");
    EXPECT_NE(sourceAgainScript(Rect{0.1, 0.2, 0.2, 0.4}).find("      const px = 0.2 * vv.width + vv.offsetLeft, py = 0.4 * vv.height"), std::string::npos);
    EXPECT_NE(sourceAgainScript(Rect{std::numeric_limits<double>::infinity(), 0, 1, 1}).find("px = NaN"), std::string::npos);

    EXPECT_EQ(fraction(Json::parse(R"({"x": 0.1, "y": 0.2, "width": 0.3, "height": 0.4})")), (Rect{0.1, 0.2, 0.3, 0.4}));
    EXPECT_FALSE(fraction(Json::parse(R"({"x": 0.1, "y": 0.2, "width": 0.3, "height": "0.4"})")));
    EXPECT_FALSE(fraction(Json::parse(R"({"x": 0.1, "y": 0.2, "width": 0.3})")));
    EXPECT_FALSE(fraction(Json::parse("null")));

    const Rect page{0, 0, 1000, 500};
    EXPECT_EQ(source(Rect{0.9, 0, 0.5, 0.1}, page), (Rect{900, 450, 100, 50}));
    EXPECT_FALSE(source(Rect{0.5, 0.5, 0, 0.1}, page));
    EXPECT_FALSE(source(Rect{0.5, 0.5, std::numeric_limits<double>::infinity(), 0.1}, page));
    EXPECT_FALSE(source(Rect{2, 2, 0.1, 0.1}, page));
    const Rect link{120, 300, 80, 20};
    const auto back = source(*fraction(link, page), page);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, 120, 1e-9);
    EXPECT_NEAR(back->y, 300, 1e-9);
    EXPECT_FALSE(fraction(link, Rect{0, 0, 0, 500}));
}

}  // namespace
}  // namespace morvane
