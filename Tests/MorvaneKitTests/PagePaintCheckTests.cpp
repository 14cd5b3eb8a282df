// How the paint check measures what a frame shows at a target from its pictures, and the style
// sheets that make them.
#include <gtest/gtest.h>

#include "MorvaneKit/Browser/PagePaintCheck.h"

namespace morvane {
namespace {

using namespace PagePaintCheck;

constexpr std::uint32_t white = 0xffffffff, black = 0xff000000, blue = 0xff2a5bd7;

// A 20 by 10 picture: `back` everywhere, `fill` inside the box from (x0, y0) to (x1, y1).
Area picture(std::uint32_t back, std::uint32_t fill = 0, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0) {
    Area a{20, 10, std::vector<std::uint32_t>(200, back)};
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) a.pixels[std::size_t(y * 20 + x)] = fill;
    return a;
}
// `over` laid over `under` with the given opacity, channel by channel.
std::uint32_t mix(std::uint32_t over, std::uint32_t under, double opacity) {
    std::uint32_t out = 0xff000000;
    for (int c = 0; c < 3; c++) {
        const double a = (over >> (8 * c)) & 0xff, b = (under >> (8 * c)) & 0xff;
        out |= std::uint32_t(std::lround(a * opacity + b * (1 - opacity))) << (8 * c);
    }
    return out;
}

TEST(PagePaintCheckShare, OnlyWhatTheTargetShowsNearlyAllOfCountsAsSeen) {
    // A blue button filling the box, on a white page.
    const Area bare = picture(white), dark = picture(blue), light = picture(blue);
    struct Case { const char* what; Area screen; PaintVerdict expected; };
    for (const auto& c : std::vector<Case>{
             {"in plain sight", picture(blue), PaintVerdict::seen},
             {"under a faint tint", picture(mix(0xff0000ff, blue, 0.15)), PaintVerdict::seen},
             {"under a white box", picture(white), PaintVerdict::covered},
             {"under a box 95 % opaque", picture(mix(white, blue, 0.95)), PaintVerdict::covered},
             {"under a box that leaves a ring of 3 pixels", picture(blue, white, 3, 3, 17, 7), PaintVerdict::covered},
             {"with a corner of it under something", picture(blue, white, 0, 0, 4, 4), PaintVerdict::seen},
             {"with a quarter of it under something", picture(blue, white, 0, 0, 10, 5), PaintVerdict::covered},
         }) {
        auto measured = share(c.screen, bare, dark, light);
        ASSERT_TRUE(measured) << c.what;
        EXPECT_EQ(measured->visible, 200u) << c.what;
        EXPECT_EQ(judge(*measured), c.expected) << c.what;
    }
}

// A box drawn palely (a kit's unticked box: a light grey frame on white) shows nothing plainly,
// and is judged by what it shows palely: seen where the screen shows that, covered under a box.
TEST(PagePaintCheckShare, APaleBoxIsJudgedByWhatItShowsPalely) {
    constexpr std::uint32_t frame = 0xffdee2e6;
    const Area bare = picture(white), box = picture(white, frame, 4, 2, 16, 8);
    struct Case { const char* what; Area screen; PaintVerdict expected; };
    for (const auto& c : std::vector<Case>{
             {"in plain sight", box, PaintVerdict::seen},
             {"under a white box", picture(white), PaintVerdict::covered},
             {"under another colour", picture(white, 0xff2a5bd7, 4, 2, 16, 8), PaintVerdict::covered},
         }) {
        auto measured = share(c.screen, bare, box, box);
        ASSERT_TRUE(measured) << c.what;
        EXPECT_EQ(measured->visible, 0u) << c.what;
        EXPECT_EQ(judge(*measured), c.expected) << c.what;
    }
    // Paler still, it shows nothing the user tells from the page.
    const Area faint = picture(white, 0xfff4f4f4, 4, 2, 16, 8);
    auto measured = share(faint, bare, faint, faint);
    ASSERT_TRUE(measured);
    EXPECT_EQ(judge(*measured), PaintVerdict::covered);
}

TEST(PagePaintCheckShare, WhatLetsTheBackdropThroughIsJudgedOverThePageBehindIt) {
    // Dark words (the left half) over a picture the page draws behind them, the rest see-through.
    const Area bare = picture(0xffffcc99);
    const Area dark = picture(black, 0xff111111, 0, 0, 10, 10), light = picture(white, 0xff111111, 0, 0, 10, 10);
    auto seen = share(picture(0xffffcc99, 0xff111111, 0, 0, 10, 10), bare, dark, light);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->visible, 100u);
    EXPECT_EQ(judge(*seen), PaintVerdict::seen);
    // A box of the words' own colour over all of it leaves nothing of them to see.
    auto same = share(picture(0xff111111), picture(0xff111111), dark, light);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->visible, 0u);
    EXPECT_EQ(judge(*same), PaintVerdict::covered);
    // Pictures of different sizes are no measure.
    Area small{2, 2, std::vector<std::uint32_t>(4, white)};
    EXPECT_FALSE(share(small, bare, dark, light));
}

TEST(PagePaintCheckShare, ThePictureOverNothingGivesTheTargetOverBlackAndOverWhite) {
    // Premultiplied: opaque blue, blue at half cover, nothing, and white at a quarter.
    const Area alone{4, 1, {blue, 0x80152e6c, 0x00000000, 0x40404040}};
    const Backed backed = overBlackAndWhite(alone);
    EXPECT_EQ(backed.overBlack, (Area{4, 1, {blue, 0xff152e6c, black, 0xff404040}}));
    EXPECT_EQ(backed.overWhite, (Area{4, 1, {blue, 0xff94adeb, white, white}}));
    // A blue button at half cover over a white page, as the screen shows it, is seen; white is not.
    const Area half{1, 1, {0x80152e6c}}, page{1, 1, {white}};
    const Backed over = overBlackAndWhite(half);
    auto seen = share(Area{1, 1, {mix(blue, white, 128.0 / 255)}}, page, over.overBlack, over.overWhite);
    ASSERT_TRUE(seen);
    EXPECT_EQ(judge(*seen), PaintVerdict::seen);
    auto hidden = share(page, page, over.overBlack, over.overWhite);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(judge(*hidden), PaintVerdict::covered);
}

// The strength a target is drawn at, from its picture alone on a white page, in plain sight: a
// black ring two pixels wide with its edges smoothed into what is behind, round what `inner` fills.
TEST(PagePaintCheckShare, AFaintlyDrawnTargetIsToldFromOneSmoothedAtItsEdges) {
    constexpr int width = 40, height = 20;
    auto ring = [](int strength, int inner) {
        Area a{width, height, std::vector<std::uint32_t>(width * height, 0)};
        for (int y = 1; y < height - 1; y++)
            for (int x = 1; x < width - 1; x++) {
                const bool edge = y == 1 || y == height - 2 || x == 1 || x == width - 2;
                const bool stroke = !edge && (y <= 3 || y >= height - 4 || x <= 3 || x >= width - 4);
                const int cover = edge ? strength / 3 : stroke ? strength : inner;
                a.pixels[std::size_t(y * width + x)] = std::uint32_t(cover) << 24;
            }
        return a;
    };
    const Area page{width, height, std::vector<std::uint32_t>(width * height, white)};
    struct Case { const char* what; Area alone; PaintVerdict expected; };
    for (const auto& c : std::vector<Case>{
             {"drawn whole", ring(255, 0), PaintVerdict::seen},
             {"at half", ring(128, 0), PaintVerdict::seen},
             {"at two fifths", ring(102, 0), PaintVerdict::seen},
             {"at just under two fifths", ring(97, 0), PaintVerdict::faint},
             {"at a third", ring(85, 0), PaintVerdict::faint},
             {"at a third, filled", ring(85, 85), PaintVerdict::faint},
             {"filled whole", ring(255, 255), PaintVerdict::seen},
             // Marks drawn whole over a see-through tint are what the user reads.
             {"whole round a tint", ring(255, 51), PaintVerdict::seen},
         }) {
        const Backed backed = overBlackAndWhite(c.alone);
        Area screen = page;
        for (std::size_t i = 0; i < screen.pixels.size(); i++) screen.pixels[i] = mix(black, white, (c.alone.pixels[i] >> 24) / 255.0);
        auto measured = share(screen, page, backed.overBlack, backed.overWhite);
        ASSERT_TRUE(measured) << c.what;
        EXPECT_EQ(measured->reached, measured->visible) << c.what;
        EXPECT_EQ(judge(*measured), c.expected) << c.what;
    }
}

TEST(PagePaintCheckSheet, MakesAllButTheTargetAndWhatHoldsItTransparent) {
    const std::string alone = isolationSheet({2, 3}, Stage::alone);
    for (const char* part : {":root > :not(:nth-child(2))", ":root > :nth-child(2) > :not(:nth-child(3))", ":root::before",
                             ":root > :nth-child(2)::after", "opacity: 0 !important", ":root { background: transparent !important",
                             ":root > :nth-child(2) { background: transparent !important",
                             ":root > :nth-child(2) > :nth-child(3) { transition: none !important; }"})
        EXPECT_NE(alone.find(part), std::string::npos) << part << "\n" << alone;
    EXPECT_EQ(isolationSheet({2, 3}, Stage::bare), ":root > :nth-child(2) > :nth-child(3) { opacity: 0 !important; transition: none !important; }\n");
    const std::string calm = isolationSheet({2, 3}, Stage::calm);
    EXPECT_EQ(calm.find("opacity"), std::string::npos) << calm;
    EXPECT_NE(calm.find(":root > :nth-child(2) > :nth-child(3) { transition: none !important; }"), std::string::npos) << calm;
    const std::string framed = isolationSheet({1}, Stage::alone, "(min-width: 299.5px)");
    EXPECT_TRUE(framed.starts_with("@media (min-width: 299.5px) {\n") && framed.ends_with("}\n")) << framed;
}

// Each box on the way is named by its tag as well, where the page gives a plain one, so that on a
// large page the engine tries the rules that name it only on boxes of that tag.
TEST(PagePaintCheckSheet, EachBoxOnTheWayIsNamedByItsTag) {
    // A frame at 2 > 3 > 1 (body, div, iframe).
    const Kept frame{{2, 3, 1}, {"body", "div", "iframe"}};
    EXPECT_EQ(isolationSheetKeeping({frame}, Stage::bare),
              ":root > body:nth-child(2) > div:nth-child(3) > iframe:not(:nth-child(n+2)) { opacity: 0 !important; transition: none !important; }\n");
    const std::string alone = isolationSheetKeeping({frame}, Stage::alone);
    for (const char* part : {":root > body:nth-child(2) > :not(:nth-child(3)),", ":root > body:nth-child(2)::before,",
                             ":root > body:nth-child(2) > div:nth-child(3) > :nth-child(n+2),",
                             ":root > body:nth-child(2) > div:nth-child(3) > iframe:not(:nth-child(n+2)) { transition: none"})
        EXPECT_NE(alone.find(part), std::string::npos) << part << "\n" << alone;
    // A tag a selector could not name bare leaves its box named by its place alone.
    for (const char* odd : {"foreignObject", "x-é", "a{b}", "1a", ""})
        EXPECT_EQ(isolationSheetKeeping({Kept{{2, 3}, {"body", odd}}}, Stage::alone), isolationSheetKeeping({Kept{{2, 3}, {"body", ""}}}, Stage::alone))
            << odd;
}

// No sheet has the engine check a box for being the first of its siblings, which on a long table
// costs each restyle a good part of its time; the first box is named as one with none before it.
TEST(PagePaintCheckSheet, NoSheetAsksWhetherABoxIsTheFirst) {
    for (const std::vector<int>& chain : {std::vector<int>{1, 2, 1}, std::vector<int>{1, 1}})
        for (Stage stage : {Stage::bare, Stage::alone, Stage::calm}) {
            const std::string sheet = isolationSheet(chain, stage);
            EXPECT_EQ(sheet.find(":nth-child(1)"), std::string::npos) << sheet;
            EXPECT_EQ(sheet.find(":first-child"), std::string::npos) << sheet;
        }
    // The boxes beside a first one are those with one before them.
    EXPECT_NE(isolationSheet({1, 1}, Stage::alone).find(":root > :not(:nth-child(n+2)) > :nth-child(n+2)"), std::string::npos)
        << isolationSheet({1, 1}, Stage::alone);
}

}  // namespace
}  // namespace morvane
