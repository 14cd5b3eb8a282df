/*
 * Covers the editing rules of a board: the undo and redo stacks, pushing items away from a line,
 * finding the handle under the pointer, and the new frame while it is dragged. History stores
 * whole boards with the name of the change, and undo and redo take the current board so that the
 * way back is kept. The geometry functions return new values and leave the given board or frame
 * alone.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Easel/EaselHistory.h"

using namespace morvane;
using R = Easel::Rect;
using C = Easel::Corner;

namespace {

// The id is the default one, so two boards with the same title compare equal and the title alone
// stands for a state.
Easel named(const std::string& title) { return Easel(UUID(), title); }

}  // namespace

TEST(EaselHistory, UndoRedoAndTheirNames) {
    EaselHistory h;
    EXPECT_FALSE(h.canUndo() || h.canRedo() || h.undoName());
    EXPECT_FALSE(h.undo(named("x")) || h.redo(named("x")));

    // A repeat of both board and name is ignored; the same board under another name counts as a
    // new entry.
    h.record(named("A"), "Move");
    h.record(named("A"), "Move");
    EXPECT_EQ(h.undos.size(), 1u);
    h.record(named("A"), "Resize");
    EXPECT_EQ(h.undos.size(), 2u);

    h = {};
    h.record(named("A"), "N");
    // Undo hands back the stored board and puts the current one on the redo stack under the same
    // name; redo does the reverse.
    EXPECT_EQ(h.undo(named("B")), named("A"));
    EXPECT_EQ(h.redos, (std::vector<EaselHistory::Entry>{{named("B"), "N"}}));
    EXPECT_FALSE(h.canUndo());
    EXPECT_EQ(h.redoName(), "N");
    EXPECT_EQ(h.redo(named("A")), named("B"));
    EXPECT_EQ(h.undos, (std::vector<EaselHistory::Entry>{{named("A"), "N"}}));
    EXPECT_EQ(h.undoName(), "N");

    // Recording the state already on top leaves redo possible; a new change drops it.
    h.record(named("B"), "M");
    // This takes {B, M} off again, so {A, N} is on top and the next record repeats it exactly.
    h.undo(named("C"));
    h.record(named("A"), "N");
    EXPECT_TRUE(h.canRedo());
    h.record(named("D"), "O");
    EXPECT_FALSE(h.canRedo());

    h = {};
    // This makes 101 entries, one over the limit, so the oldest, "0", falls out.
    for (int i = 0; i <= 100; ++i) h.record(named(std::to_string(i)), "Edit");
    ASSERT_EQ(h.undos.size(), EaselHistory::limit);
    EXPECT_EQ(h.undos.front().easel.title, "1");
    EXPECT_EQ(h.undos.back().easel.title, "100");
}

TEST(EaselMakeSpace, ItemsAtOrBelowTheLineMove) {
    Easel e(UUID::random(), "B",
            {Easel::Item(UUID::random(), Easel::Rectangle{}, {0, 0, 10, 40}), Easel::Item(UUID::random(), Easel::Rectangle{}, {0, 90, 10, 20}),
             Easel::Item(UUID::random(), Easel::Rectangle{}, {0, 80, 10, 20}), Easel::Item(UUID::random(), Easel::Arrow{{0, 200}, {5, 210}}, {0, 200, 5, 10})});
    EXPECT_EQ(e.movedBySpace(100), (std::vector{e.items[1].id, e.items[2].id, e.items[3].id}));  // crossing, and bottom exactly on it
    // A negative distance closes space: 90 becomes 40. An arrow's end points must move with its
    // frame, here from 210 to 160, or the drawing would leave its box.
    const Easel up = e.makingSpace(100, -50);
    EXPECT_EQ(up.items[0], e.items[0]);
    EXPECT_EQ(up.items[1].frame, (R{0, 40, 10, 20}));
    EXPECT_EQ(std::get<Easel::Arrow>(up.items[3].kind).to, (Easel::Point{5, 160}));
    EXPECT_EQ(e.items[1].frame.y, 90);
    EXPECT_TRUE(Easel(UUID(), "E").movedBySpace(0).empty());

    using H = Easel::SpaceHandle;
    // At a scale of 2 the reach is 14 units to the right of the edge, both ends included. The
    // square is 6.5 wide and centred on the height of 50, as 46.75 + 3.25 shows.
    EXPECT_TRUE(H::reaches(100, 100, 2) && H::reaches(114, 100, 2));
    EXPECT_FALSE(H::reaches(99.9, 100, 2) || H::reaches(114.1, 100, 2));
    EXPECT_EQ(H::frame(100, 50, 2), (R{105.75, 46.75, 6.5, 6.5}));
}

TEST(EaselResize, WhatIsUnderThePointer) {
    const Easel::Kind rect = Easel::Rectangle{}, arrow = Easel::Arrow{}, link = Easel::Link{"https://a.example/", {}, {}, {}, {}}, picture = Easel::Image{"a.png"};
    EXPECT_EQ(Easel::handles(rect), (std::vector{C::topLeft, C::topRight, C::bottomLeft, C::bottomRight}));
    EXPECT_TRUE(Easel::handles(arrow).empty() && Easel::handles(link).empty());
    EXPECT_TRUE(Easel::resizes(picture) && !Easel::resizesFromEdges(picture) && Easel::keepsRatio(picture));
    EXPECT_TRUE(Easel::resizesFromEdges(Easel::Text{"t", 1}) && !Easel::keepsRatio(rect) && !Easel::resizes(link));
    EXPECT_TRUE(Easel::isCorner(C::bottomLeft) && !Easel::isCorner(C::left));

    // The tolerance is 8 inside and outside the frame, ends included: 108 still meets the right
    // edge and 108.1 does not.
    const R square{0, 0, 100, 100};
    struct Case {
        R frame;
        Easel::Point at;
        const Easel::Kind* kind;
        std::optional<C> want;
    } cases[] = {
        {square, {5, 7}, &rect, C::topLeft},          // corners win over edges
        {square, {-8, 108}, &arrow, C::bottomLeft},   // an arrow's frame still has corners
        {square, {100, 50}, &arrow, std::nullopt},    // but no edges
        {square, {100, 50}, nullptr, std::nullopt},
        {square, {108, 50}, &rect, C::right},
        {square, {108.1, 50}, &rect, std::nullopt},
        {{0, 0, 10, 100}, {5, 50}, &rect, C::right},  // both sides near: right first
        {square, {50, -8}, &rect, C::top},
        {square, {50, 104}, &rect, C::bottom},
        {square, {50, 50}, &rect, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Easel::corner(c.frame, c.at, c.kind), c.want) << c.at.x << "," << c.at.y;
}

TEST(EaselResize, DraggingHandlesAndTextBoxes) {
    struct Case {
        R frame;
        C corner;
        Easel::Point to;
        bool keepRatio;
        R want;
    } cases[] = {
        {{0, 0, 100, 50}, C::bottomRight, {200, 60}, false, {0, 0, 200, 60}},
        {{0, 0, 100, 50}, C::bottomRight, {200, 60}, true, {0, 0, 200, 100}},
        {{0, 0, 100, 50}, C::topLeft, {300, 300}, false, {84, 34, 16, 16}},
        {{0, 0, 40, 10}, C::bottomRight, {0, 0}, true, {0, 0, 64, 16}},
        {{0, 0, 10, 40}, C::bottomRight, {0, 0}, true, {0, 0, 16, 64}},
        {{10, 10, 100, 50}, C::topRight, {150, 0}, false, {10, 0, 140, 60}},
        {{10, 10, 100, 50}, C::top, {0, 55}, false, {10, 44, 100, 16}},
        {{10, 10, 100, 50}, C::left, {30, 0}, false, {30, 10, 80, 50}},
        {{0, 0, 100, 50}, C::right, {200, 0}, true, {0, -25, 200, 100}},
        {{0, 0, 100, 50}, C::bottom, {0, 100}, true, {-50, 0, 200, 100}},
        {{0, 0, 0, 50}, C::bottom, {0, 100}, true, {-8, 0, 16, 100}},
        {{0, 0, 50, 0}, C::bottom, {0, 100}, true, {0, 0, 50, 100}},  // no height to keep a ratio to
    };
    // The side or corner opposite the dragged one stays put, and no side falls below 16: topLeft
    // pulled to (300, 300) stops at 100 - 16 = 84 and 50 - 16 = 34. With the ratio kept, the
    // larger factor wins, so (200, 60) on 100 by 50 gives 2 and not 1.2. For a dragged edge the
    // other direction grows about its centre: 50 becomes 100 and y goes to -25.
    for (const Case& c : cases) EXPECT_EQ(Easel::resized(c.frame, c.corner, c.to, c.keepRatio), c.want) << static_cast<int>(c.corner);

    const R box{100, 0, 200, 30};
    EXPECT_FALSE(Easel::resizedText(box, C::top, {0, 0}));
    // Text yields only a horizontal span, so dragging the top gives nothing. The right edge stays
    // at 300 and the width stops at 48, hence 300 - 48 = 252.
    EXPECT_EQ(Easel::resizedText(box, C::left, {400, 0}), (Easel::Span{252, 48}));
    EXPECT_EQ(Easel::resizedText(box, C::bottomRight, {350, 0}), (Easel::Span{100, 250}));

    Easel::Item text;
    text.kind = Easel::Text{"t", 12};
    text.frame = {0, 0, 333, 20};
    for (auto [line, width] : std::vector<std::pair<double, double>>{{100, 240}, {600, 560}, {300.2, 309}}) EXPECT_EQ(Easel::textBoxWidth(text, line), width);
    // A width set by hand wins over the measured line, so the frame's 333 stays.
    text.fixedWidth = true;
    EXPECT_EQ(Easel::textBoxWidth(text, 600), 333);
}
