/*
 * Checks the layout of the capture menu, from the rows a filter and a height limit leave to the
 * row picked by default, the colors and the placing of the editor card. `sections` builds the
 * rows, and its result is what `height` measures and `defaultRow` chooses from.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Easel/CaptureMenuLayout.h"

using namespace morvane;
using namespace morvane::CaptureMenuLayout;
using Kind = Item::Kind;

namespace {

// The bar closes each section, so one flat list checks both the rows and where the sections break.
std::vector<std::string> titles(const Sections& sections) {
    std::vector<std::string> out;
    for (const auto& s : sections) {
        for (const Row& r : s) out.push_back(r.title);
        out.push_back("|");
    }
    return out;
}

std::vector<Destination> boards(int count) {
    std::vector<Destination> out;
    for (int i = 0; i < count; ++i) out.push_back({UUID::random(), "Board " + std::to_string(i)});
    return out;
}

}  // namespace

TEST(CaptureMenuLayout, SectionsByFilterAndHeight) {
    const double roomy = 1e9;
    auto full = sections({}, "", roomy);
    using V = std::vector<std::string>;
    EXPECT_EQ(titles(full), (V{"Copy", "Save...", "|", "Edit", "Retake", "|", "New Easel", "|"}));
    EXPECT_EQ(height(full), 273);

    const UUID trip = UUID::random(), blank = UUID::random(), spaces = UUID::random();
    const std::vector<Destination> mine{{trip, "Trip"}, {blank, ""}, {spaces, "  "}, {UUID::random(), "My EASEL"}};
    auto all = sections(mine, "", roomy);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2][1], (Row{{Kind::easel, trip}, "Trip"}));
    EXPECT_EQ(all[2][2], (Row{{Kind::easel, blank}, "Untitled Easel"}));
    EXPECT_EQ(all[2][3].title, "  ");  // only spaces is not empty

    struct Case {
        const char* filter;
        V want;
    } cases[] = {
        {"  SAVE\t", {"Save...", "|"}},
        {"easel", {"New Easel", "Untitled Easel", "My EASEL", "|"}},
        {"tri", {"Trip", "|"}},
        {"ret", {"Retake", "|"}},
        {"e\n", {}},
        {"zzz", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(titles(sections(mine, c.filter, roomy)), c.want) << c.filter;
    EXPECT_EQ(height(sections(mine, "zzz", roomy)), 55);

    // At most eight boards, then as many as fit; the fixed rows stay even past the limit.
    auto twelve = boards(12);
    EXPECT_EQ(sections(twelve, "", roomy)[2].size(), 9u);
    EXPECT_EQ(sections(twelve, "", roomy)[2].back().title, "Board 7");
    auto limited = sections(twelve, "", 400);
    EXPECT_EQ(limited[2].size(), 4u);  // "New Easel" and three boards
    // Three boards add 120 to the 273 of the fixed rows, so a row takes 40. A fourth board would
    // make 433, past the limit of 400.
    EXPECT_EQ(height(limited), 393);
    EXPECT_EQ(titles(sections(twelve, "", 10)), (V{"Copy", "Save...", "|", "Edit", "Retake", "|", "New Easel", "|"}));
}

TEST(CaptureMenuLayout, DefaultRowAndKeptKeys) {
    const auto board = UUID::random();
    // A filter of nothing but spaces counts as no filter, so no row is chosen until there is real
    // text.
    EXPECT_FALSE(defaultRow(sections({}, "   ", 1e9), "   "));
    EXPECT_FALSE(defaultRow(sections({}, "", 1e9), ""));
    EXPECT_EQ(defaultRow(sections({}, "ret", 1e9), "ret"), (Row{{Kind::retake, {}}, "Retake"}));
    EXPECT_EQ(defaultRow(sections({{board, "Trip"}}, "trip", 1e9), "trip"), (Row{{Kind::easel, board}, "Trip"}));
    EXPECT_FALSE(defaultRow({}, "zzz"));

    // Just these single letters are kept, in either case; "az" is refused although each of its
    // letters passes alone.
    for (const char* key : {"A", "a", "v", "X", "z"}) EXPECT_TRUE(fieldKeeps(key)) << key;
    for (const char* key : {"c", "s", "", "az"}) EXPECT_FALSE(fieldKeeps(key)) << key;
}

TEST(CaptureMenuLayout, TonesAndEditorCard) {
    const CaptureMenuTones light(false), dark(true);
    EXPECT_EQ(light.fill, (CaptureMenuTones::Ink{{1, 1, 1}, 1}));
    EXPECT_EQ(dark.fill, (CaptureMenuTones::Ink{{0.071, 0.059, 0.18}, 1}));
    EXPECT_EQ(dark.text, (CaptureMenuTones::Ink{{1, 1, 1}, 0.9}));
    EXPECT_EQ(light.prompt, (CaptureMenuTones::Ink{{0, 0, 0}, 0.45}));
    EXPECT_EQ(light.hover, dark.hover);
    EXPECT_EQ(light.hoverText, (CaptureMenuTones::Ink{{1, 1, 1}, 0.95}));
    EXPECT_NE(light, dark);

    using CaptureEditorLayout::card;
    // A small image still gets a card of 296 by 68, centered: (1000 - 296) / 2 = 352 and (800 -
    // 68) / 2 = 366.
    EXPECT_EQ(card({100, 20}, {1000, 800}), (Easel::Rect{352, 366, 296, 68}));
    // A large image shrinks in proportion to fit 40 points of margin on either side: 920 / 4000 =
    // 0.23, and 3000 * 0.23 = 690.
    EXPECT_EQ(card({4000, 3000}, {1000, 800}), (Easel::Rect{40, 55, 920, 690}));
    EXPECT_EQ(card({500, 301}, {60, 60}), (Easel::Rect{-118, -4, 296, 68}));  // one point of room
    EXPECT_EQ(card({3, 1000.5}, {2000, 2000}), (Easel::Rect{852, 499.5, 296, 1001}));  // halves away from zero
    EXPECT_EQ(card({0, 10}, {1000, 800}), (Easel::Rect{0, 0, 0, 0}));
    // The bar sits 12 points from the left and the bottom: 300 - 12 - 44 = 244. Its width of 272
    // is that of the narrowest card less 12 on both sides, not that of the 400 given.
    EXPECT_EQ(CaptureEditorLayout::toolbar({400, 300}), (Easel::Rect{12, 244, 272, 44}));
}
