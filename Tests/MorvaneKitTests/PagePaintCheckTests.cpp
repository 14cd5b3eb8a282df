// How the paint check measures a target from its pictures, and the style sheets that make them.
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
    struct Case { const char* what; Area alone; bool themed; PaintVerdict expected; };
    for (const auto& c : std::vector<Case>{
             {"drawn whole", ring(255, 0), false, PaintVerdict::seen},
             {"at half", ring(128, 0), false, PaintVerdict::seen},
             {"at two fifths", ring(102, 0), false, PaintVerdict::seen},
             {"at just under two fifths", ring(97, 0), false, PaintVerdict::faint},
             {"at a third", ring(85, 0), false, PaintVerdict::faint},
             {"at a third, filled", ring(85, 85), false, PaintVerdict::faint},
             {"filled whole", ring(255, 255), false, PaintVerdict::seen},
             // Marks drawn whole over a see-through tint are what the user reads.
             {"whole round a tint", ring(255, 51), false, PaintVerdict::seen},
             // The engine's own look draws its strokes see-through.
             {"see-through in the engine's own look", ring(128, 0), true, PaintVerdict::seen},
         }) {
        const Backed backed = overBlackAndWhite(c.alone);
        Area screen = page;
        for (std::size_t i = 0; i < screen.pixels.size(); i++) screen.pixels[i] = mix(black, white, (c.alone.pixels[i] >> 24) / 255.0);
        auto measured = share(screen, page, backed.overBlack, backed.overWhite);
        ASSERT_TRUE(measured) << c.what;
        measured->themed = c.themed;
        EXPECT_EQ(measured->reached, measured->visible) << c.what;
        EXPECT_EQ(judge(*measured), c.expected) << c.what;
    }
}

// A control without words is judged by its icon's box (columns 10 to 29, rows 2 to 17 of a 40 by
// 20 target): a faint icon, or a see-through box, is not made seen by a solid dot in it or a
// solid frame around it, while a solid icon on a see-through tint, or with a faint second tone, is
// seen.
TEST(PagePaintCheckShare, AnIconIsJudgedByWhatItDrawsNotByAFewSolidPixels) {
    constexpr int width = 40, height = 20;
    const Box icon{10, 2, 30, 18};
    // A square stroke two pixels wide, the hole it rings, a dot in the hole, the target's edge.
    auto part = [](int x, int y) {
        const bool inRing = x >= 12 && x < 28 && y >= 4 && y < 16, inHole = x >= 14 && x < 26 && y >= 6 && y < 14;
        if (inRing && !inHole) return 'r';
        if (x >= 19 && x < 22 && y >= 9 && y < 12) return 'd';
        if (inHole) return 'h';
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return 'e';
        return ' ';
    };
    struct Case { const char* what; int ring, dot, hole, edge, rest; PaintVerdict expected; };
    for (const auto& c : std::vector<Case>{
             {"a faint icon with a solid dot", 77, 255, 0, 0, 0, PaintVerdict::faint},
             {"a faint icon in a solid frame", 77, 0, 0, 255, 0, PaintVerdict::faint},
             {"a see-through box in a solid frame", 77, 77, 77, 255, 77, PaintVerdict::faint},
             {"a solid icon", 255, 0, 0, 0, 0, PaintVerdict::seen},
             {"a solid icon on a see-through tint", 255, 51, 51, 51, 51, PaintVerdict::seen},
             {"a solid icon with a faint second tone", 255, 77, 77, 0, 0, PaintVerdict::seen},
         }) {
        Area alone{width, height, std::vector<std::uint32_t>(width * height, 0)};
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const char at = part(x, y);
                const int cover = at == 'r' ? c.ring : at == 'd' ? c.dot : at == 'h' ? c.hole : at == 'e' ? c.edge : c.rest;
                alone.pixels[std::size_t(y * width + x)] = std::uint32_t(cover) << 24;
            }
        const Area page{width, height, std::vector<std::uint32_t>(width * height, white)};
        Area screen = page;
        for (std::size_t i = 0; i < screen.pixels.size(); i++) screen.pixels[i] = mix(black, white, (alone.pixels[i] >> 24) / 255.0);
        const Backed backed = overBlackAndWhite(alone);
        auto measured = share(screen, page, backed.overBlack, backed.overWhite, icon);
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

// Words: white glyphs on a blue button, the glyphs in columns 4 to 15 of rows 3 to 6, in a words
// box of rows 2 to 8 and columns 2 to 18.
TEST(PagePaintCheckWords, TheWordsThatNameATargetMustReachTheScreenAsDrawn) {
    const Box box{2, 2, 18, 8};
    const Area button = picture(blue), glyphs = picture(blue, white, 4, 3, 16, 7), page = picture(white);
    auto scaled = [](const Area& a, double by) {
        Area out = a;
        for (auto& p : out.pixels) {
            std::uint32_t q = std::uint32_t(std::lround(((p >> 24) & 0xff) * by)) << 24;
            for (int c = 0; c < 3; c++) q |= std::uint32_t(std::lround(((p >> (8 * c)) & 0xff) * by)) << (8 * c);
            p = q;
        }
        return out;
    };
    struct Case { const char* what; Area screen, alone, unwritten; PaintVerdict expected; };
    for (const auto& c : std::vector<Case>{
             {"in plain sight", glyphs, glyphs, button, PaintVerdict::seen},
             {"under a box of the button's own colour", button, glyphs, button, PaintVerdict::wordsCovered},
             {"under other words", picture(blue, white, 4, 5, 16, 7), glyphs, button, PaintVerdict::wordsCovered},
             {"with a corner of them under something", picture(blue, white, 4, 3, 15, 7), glyphs, button, PaintVerdict::seen},
             {"drawn at 30 %", picture(mix(blue, white, 0.3), mix(white, white, 1), 4, 3, 16, 7), scaled(glyphs, 0.3), scaled(button, 0.3),
              PaintVerdict::faint},
             {"cut to one row", picture(blue, white, 4, 3, 16, 4), picture(blue, white, 4, 3, 16, 4), button, PaintVerdict::sliver},
             // Grey on a dark ground reads plainly, though its channels lie under a third apart.
             {"grey on slate", picture(0xff1e293b, 0xff6c757d, 4, 3, 16, 7), picture(0xff1e293b, 0xff6c757d, 4, 3, 16, 7), picture(0xff1e293b),
              PaintVerdict::seen},
             {"dark grey on slate", picture(0xff1e293b, 0xff4a5260, 4, 3, 16, 7), picture(0xff1e293b, 0xff4a5260, 4, 3, 16, 7), picture(0xff1e293b),
              PaintVerdict::faint},
             {"not drawn at all (or under its own paint)", button, button, button, PaintVerdict::wordless},
         }) {
        auto drawn = words(c.screen, &page, c.alone, c.unwritten, box);
        ASSERT_TRUE(drawn) << c.what;
        EXPECT_EQ(judge(*drawn), c.expected) << c.what;
    }
    // Words of no size, or outside the area, draw nothing.
    auto outside = words(glyphs, &page, glyphs, button, {30, 30, 40, 40});
    ASSERT_TRUE(outside);
    EXPECT_EQ(judge(*outside), PaintVerdict::wordless);
    EXPECT_FALSE(words(glyphs, &page, glyphs, Area{2, 2, std::vector<std::uint32_t>(4, blue)}, box));
}

// A list or a button input draws one line of its own in a box with room round it: one short
// choice ("1") fills little of its width and is no sliver, but one cut to a row still is.
TEST(PagePaintCheckWords, AControlsOwnLineIsASliverOnlyByItsHeight) {
    const Box box{2, 2, 18, 8};
    const Area button = picture(blue), page = picture(white);
    const Area one = picture(blue, white, 5, 3, 8, 7), row = picture(blue, white, 4, 3, 16, 4);
    struct Case { const char* what; Area glyphs; bool line; PaintVerdict expected; };
    for (const auto& c : std::vector<Case>{
             {"one glyph in a box's words", one, false, PaintVerdict::sliver},
             {"one glyph in a list's line", one, true, PaintVerdict::seen},
             {"a list's line cut to a row", row, true, PaintVerdict::sliver},
         }) {
        auto drawn = words(c.glyphs, &page, c.glyphs, button, box);
        ASSERT_TRUE(drawn) << c.what;
        drawn->line = c.line;
        EXPECT_EQ(judge(*drawn), c.expected) << c.what;
    }
}

// A box covered at its edges (a neighbour's padding over a button's top) is seen when its words
// show whole and no more than a quarter of it is under something else.
TEST(PagePaintCheckShare, ABoxCoveredAtItsEdgesIsSeenByItsWholeWords) {
    auto shareOf = [](std::size_t visible, std::size_t reached) { Share s; s.visible = visible; s.reached = reached; return s; };
    struct Case { const char* what; Share share; PaintVerdict words; bool seen; };
    for (const auto& c : std::vector<Case>{
             {"a fifth under a neighbour, words whole", shareOf(100, 80), PaintVerdict::seen, true},
             {"a quarter under a neighbour, words whole", shareOf(100, 75), PaintVerdict::seen, true},
             {"a third under a neighbour, words whole", shareOf(100, 66), PaintVerdict::seen, false},
             {"a fifth under a cover over its words", shareOf(100, 80), PaintVerdict::wordsCovered, false},
             {"a fifth under a neighbour, words faint", shareOf(100, 80), PaintVerdict::faint, false},
             {"not covered at all", shareOf(100, 100), PaintVerdict::seen, false},
         })
        EXPECT_EQ(seenByItsWords(c.share, c.words), c.seen) << c.what;
}

TEST(PagePaintCheckWords, ALabelsWordsAreJudgedOverBlackAndWhiteWithoutThePageBehind) {
    // Black words over nothing, as a label alone is pictured, on a white page; see-through ones
    // over the ground round them.
    const Area clear = picture(0), inked = picture(0, black, 4, 3, 16, 7);
    const Box all{0, 0, 20, 10};
    struct Case { const char* what; Area screen, alone; PaintVerdict expected; };
    for (const auto& c : std::vector<Case>{
             {"in plain sight", picture(white, black, 4, 3, 16, 7), inked, PaintVerdict::seen},
             {"under a white box", picture(white), inked, PaintVerdict::wordsCovered},
             {"drawn at 30 %", picture(white, mix(black, white, 0.3), 4, 3, 16, 7), picture(0, 0x4d000000, 4, 3, 16, 7), PaintVerdict::faint},
             // A kit's secondary ink, rgba(0, 0, 0, .45), read over the ground the screen shows round it.
             {"in a see-through ink", picture(white, mix(black, white, 0.45), 4, 3, 16, 7), picture(0, 0x73000000, 4, 3, 16, 7), PaintVerdict::seen},
             {"in a see-through ink on grey", picture(0xffe8e8e8, mix(black, 0xffe8e8e8, 0.45), 4, 3, 16, 7), picture(0, 0x73000000, 4, 3, 16, 7), PaintVerdict::seen},
             {"in a see-through ink under a white box", picture(white), picture(0, 0x73000000, 4, 3, 16, 7), PaintVerdict::wordsCovered},
         }) {
        auto drawn = words(c.screen, nullptr, c.alone, clear, all);
        ASSERT_TRUE(drawn) << c.what;
        EXPECT_EQ(judge(*drawn), c.expected) << c.what;
    }
}

TEST(PagePaintCheckSheet, KeepsTheTargetAndItsLabelsAndUnwritesOnlyTheirOwnWords) {
    // The target at 2 > 3, its label at 2 > 5 > 1, which generates words of its own in white.
    const std::vector<Kept> kept{{{2, 3}, {}, {}}, {{2, 5, 1}, {{{}, true, "rgb(255, 255, 255)"}}, {}}};
    const std::string alone = isolationSheetKeeping(kept, Stage::alone);
    for (const char* part : {":root > :nth-child(2) > *:not(:nth-child(3)):not(:nth-child(5))", ":root > :nth-child(2) > :nth-child(5) > :nth-child(n+2)",
                             ":root > :nth-child(2) > :nth-child(5) { background: transparent !important"})
        EXPECT_NE(alone.find(part), std::string::npos) << part << "\n" << alone;
    EXPECT_EQ(alone.find("text-fill"), std::string::npos) << alone;
    const std::string unwritten = isolationSheetKeeping(kept, Stage::unwritten);
    for (const char* part : {":root > :nth-child(2) > :nth-child(3), :root > :nth-child(2) > :nth-child(3) *,\n"
                             ":root > :nth-child(2) > :nth-child(5) > :not(:nth-child(n+2)), :root > :nth-child(2) > :nth-child(5) > :not(:nth-child(n+2)) * "
                             "{ -webkit-text-fill-color: transparent !important; }",
                             ":root > :nth-child(2) > :nth-child(5) > :not(:nth-child(n+2))::after { -webkit-text-fill-color: rgb(255, 255, 255) !important; }"})
        EXPECT_NE(unwritten.find(part), std::string::npos) << part << "\n" << unwritten;
    // The page without the target keeps its labels.
    EXPECT_EQ(isolationSheetKeeping(std::vector<Kept>{kept.front()}, Stage::bare), isolationSheet({2, 3}, Stage::bare));
    // A label that holds its control is kept whole, the control with it.
    const std::string holding = isolationSheetKeeping(std::vector<Kept>{{{2, 5, 1}, {}, {}}, {{2, 5}, {}, {}}}, Stage::alone);
    EXPECT_NE(holding.find(":root > :nth-child(2) > :not(:nth-child(5))"), std::string::npos) << holding;
    EXPECT_EQ(holding.find(":nth-child(5) > :not"), std::string::npos) << holding;
}

TEST(PagePaintCheckSheet, BesideACrowdedWayTheHolderIsHiddenFromSightButTheWay) {
    // The target at 2 > 3 > 1, the third of forty boxes under 2 > ... and the 200th of 300 in another list.
    const Kept near{{2, 3, 1}, {}, {2, 40, 1}}, far{{2, 200}, {}, {2, 300}};
    EXPECT_FALSE(hidesFromSightOnly({Kept{{2, 3}, {}, {2, 4}}}));
    EXPECT_TRUE(hidesFromSightOnly({near}));
    const std::string alone = isolationSheetKeeping({near}, Stage::alone);
    for (const char* part : {":root > :nth-child(2) { visibility: hidden !important; transition: none !important; }",
                             ":root > :nth-child(2) > :not(:nth-child(n+2)) + * + * { visibility: visible !important; }",
                             ":root > :nth-child(2) > :not(:nth-child(n+2)) + * + * > :nth-child(n+2),"})
        EXPECT_NE(alone.find(part), std::string::npos) << part << "\n" << alone;
    EXPECT_EQ(alone.find("*:not(:nth-child(3))"), std::string::npos) << alone;
    EXPECT_NE(isolationSheetKeeping({far}, Stage::alone).find(":root > :nth-child(2) > :nth-child(200) { visibility: visible !important; }"),
              std::string::npos);
    // With the target hidden too, nothing of the page is left to paint; and the calm covers all the holder held.
    EXPECT_NE(isolationSheetKeeping({near}, Stage::emptied).find(":root > :nth-child(2) > :not(:nth-child(n+2)) + * + * > :not(:nth-child(n+2)) *::after { visibility: hidden"),
              std::string::npos) << isolationSheetKeeping({near}, Stage::emptied);
    EXPECT_NE(isolationSheetKeeping({near}, Stage::calm).find(":root > :nth-child(2) *"), std::string::npos);
}

// Each box on the way is named by its tag as well, where the page gives a plain one, so that on a
// large page the engine tries the rules that name it only on boxes of that tag.
TEST(PagePaintCheckSheet, EachBoxOnTheWayIsNamedByItsTag) {
    // The target at 2 > 3 (a button), its label at 2 > 5 > 1; then a row, the third of forty, and the first.
    const std::vector<Kept> kept{{{2, 3}, {}, {}, {"body", "button"}}, {{2, 5, 1}, {}, {}, {"body", "p", "label"}}};
    EXPECT_EQ(isolationSheetKeeping(std::vector<Kept>{kept.front()}, Stage::bare),
              ":root > body:nth-child(2) > button:nth-child(3) { opacity: 0 !important; transition: none !important; }\n");
    const std::string alone = isolationSheetKeeping(kept, Stage::alone);
    for (const char* part : {":root > body:nth-child(2) > *:not(:nth-child(3)):not(:nth-child(5)),", ":root > body:nth-child(2)::before,",
                             ":root > body:nth-child(2) > p:nth-child(5) > :nth-child(n+2),",
                             ":root > body:nth-child(2) > p:nth-child(5) > label:not(:nth-child(n+2)) { transition: none"})
        EXPECT_NE(alone.find(part), std::string::npos) << part << "\n" << alone;
    const Kept third{{2, 3, 1}, {}, {2, 40, 1}, {"tbody", "tr", "td"}}, first{{2, 1}, {}, {2, 40}, {"tbody", "tr"}};
    EXPECT_NE(isolationSheetKeeping({third}, Stage::alone).find(":root > tbody:nth-child(2) > :not(:nth-child(n+2)) + * + tr { visibility: visible !important; }"),
              std::string::npos) << isolationSheetKeeping({third}, Stage::alone);
    EXPECT_NE(isolationSheetKeeping({first}, Stage::alone).find(":root > tbody:nth-child(2) > tr:not(:nth-child(n+2)) { visibility: visible !important; }"),
              std::string::npos) << isolationSheetKeeping({first}, Stage::alone);
    // A tag a selector could not name bare leaves its box named by its place alone.
    for (const char* odd : {"foreignObject", "x-é", "a{b}", "1a", ""})
        EXPECT_EQ(isolationSheetKeeping({Kept{{2, 3}, {}, {}, {"body", odd}}}, Stage::alone),
                  isolationSheetKeeping({Kept{{2, 3}, {}, {}, {"body", ""}}}, Stage::alone)) << odd;
}

// No sheet has the engine check a box for being the first of its siblings, which on a long table
// costs each restyle a good part of its time; the first box is named as one with none before it.
TEST(PagePaintCheckSheet, NoSheetAsksWhetherABoxIsTheFirst) {
    const Kept labelled{{1, 1}, {{{1}, false, "rgb(0, 0, 0)"}}, {}}, crowdedWay{{2, 1, 1}, {}, {2, 40, 1}};
    for (const std::vector<Kept>& kept : {std::vector<Kept>{{{1, 2, 1}, {}, {}}, labelled}, std::vector<Kept>{crowdedWay}})
        for (Stage stage : {Stage::bare, Stage::alone, Stage::unwritten, Stage::emptied, Stage::calm}) {
            const std::string sheet = isolationSheetKeeping(kept, stage);
            EXPECT_EQ(sheet.find(":nth-child(1)"), std::string::npos) << sheet;
            EXPECT_EQ(sheet.find(":first-child"), std::string::npos) << sheet;
        }
    // The boxes beside a first one are those with one before them.
    EXPECT_NE(isolationSheet({1, 1}, Stage::alone).find(":root > :not(:nth-child(n+2)) > :nth-child(n+2)"), std::string::npos)
        << isolationSheet({1, 1}, Stage::alone);
}

// The view's one sheet of pictures acts only where its attributes mark the page: each rule is kept
// to a box the agent's script marked for one picture, so an unmarked page is styled by none of it.
// Only the kept boxes' own marks reach below what a box holds next: a rule keyed on a holder's mark
// (or the root's) above all it holds deep down would have the engine look through every one of
// those boxes at each change of picture, which beside a long table takes a second.
TEST(PagePaintCheckSheet, TheMarkedSheetActsOnlyUnderItsOwnMarks) {
    const std::string sheet = markSheet("data-m0a1b");
    ASSERT_FALSE(sheet.empty());
    std::size_t rules = 0;
    for (std::size_t at = 0, end; (end = sheet.find('{', at)) != std::string::npos; at = sheet.find('}', end) + 1, rules++) {
        std::string selectors = sheet.substr(at, end - at);
        for (std::size_t from = 0; from < selectors.size();) {
            std::size_t comma = selectors.find(',', from);
            if (comma == std::string::npos) comma = selectors.size();
            std::string one = selectors.substr(from, comma - from);
            one.erase(0, one.find_first_not_of(" \n"));
            one.erase(one.find_last_not_of(" \n") + 1);
            if (one.starts_with(":where(")) one.erase(0, 7);
            // The first box a selector names is marked, for one picture by name.
            const std::string first = one.substr(0, one.find_first_of(" >:", one.starts_with(":root") ? 5 : 0));
            EXPECT_TRUE(first.starts_with(":root[data-m0a1b~=\"") || first.starts_with("[data-m0a1b")) << one;
            bool named = false;
            for (const char* stage : {"bare", "alone", "unwritten", "emptied", "calm"})
                for (const char* under : {"", "k", "c", "n"})
                    named = named || first.find(std::string("[data-m0a1b") + under + "~=\"" + stage + "\"]") != std::string::npos;
            EXPECT_TRUE(named) << one;
            std::string rest = one.substr(first.size());
            for (std::size_t child; (child = rest.find(" > ")) != std::string::npos;) rest.erase(child, 3);
            // Only the kept boxes' rules, and a crowded holder's calm, reach below what a box holds next.
            if (rest.find(' ') != std::string::npos)
                EXPECT_TRUE(first.starts_with("[data-m0a1bk~=\"") || first == "[data-m0a1bc~=\"calm\"]") << one;
            // No rule for what a box holds next keys on a crowded holder's mark, nor any rule for what it
            // holds at all on one pictured near the kept boxes only.
            if (one.find(" > ") != std::string::npos) EXPECT_EQ(first.find("[data-m0a1bc"), std::string::npos) << one;
            if (first.starts_with("[data-m0a1bn")) EXPECT_EQ(rest.find_first_of(" >+~"), std::string::npos) << one;
            from = comma + 1;
        }
    }
    EXPECT_GT(rules, 8u);
    for (const char* part : {"[data-m0a1bk~=\"t\"][data-m0a1bk~=\"bare\"] { opacity: 0 !important; }",
                             "[data-m0a1bk~=\"kt\"][data-m0a1bk~=\"bare\"] { transition: none !important; }",
                             "[data-m0a1bc~=\"emptied\"] { visibility: hidden",
                             "[data-m0a1bk~=\"v\"][data-m0a1bk~=\"alone\"],\n", ":not([data-m0a1bn]),\n",
                             "[data-m0a1bn~=\"emptied\"] { background: transparent",
                             ":where([data-m0a1b~=\"w\"][data-m0a1b~=\"emptied\"], [data-m0a1bk~=\"w\"][data-m0a1bk~=\"emptied\"]) { visibility: visible",
                             "[data-m0a1bk~=\"l\"][data-m0a1bk~=\"unwritten\"] * { -webkit-text-fill-color: transparent"})
        EXPECT_NE(sheet.find(part), std::string::npos) << part << "\n" << sheet;
    // A name a selector could not hold bare gives no sheet.
    for (const char* odd : {"", "data-M", "a]{b", "data-m\"x"}) EXPECT_EQ(markSheet(odd), "") << odd;
}

}  // namespace
}  // namespace morvane
