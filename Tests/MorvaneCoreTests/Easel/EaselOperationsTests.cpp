/*
 * Checks the geometry and editing operations of a board: hit testing, drawing, moving, zoom, the
 * scrollable extent, stacking, copying, and the checks on addresses and file names. The item
 * vector runs from back to front, so the last element is on top and both hit testing and stacking
 * depend on its order. The stacking test assigns the list anew before its reorderings, since those
 * change the board in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MorvaneCore/Easel/Easel.h"

using namespace morvane;
using P = Easel::Point;
using R = Easel::Rect;
using Tool = Easel::Tool;

namespace {

Easel::Item box(R frame, Easel::Kind kind = Easel::Rectangle{}) { return Easel::Item(UUID::random(), std::move(kind), frame); }

std::vector<UUID> ids(const Easel& e) {
    std::vector<UUID> out;
    for (auto& i : e.items) out.push_back(i.id);
    return out;
}

}  // namespace

TEST(EaselGeometry, RectanglesHitsAndMoves) {
    // The result takes the smaller coordinate of each axis and the distance between the corners: x
    // 4, y 30, size 6 by 20. The drag direction makes no difference.
    EXPECT_EQ(R::from({10, 30}, {4, 50}), (R{4, 30, 6, 20}));
    EXPECT_EQ(R::from({4, 50}, {10, 30}), (R{4, 30, 6, 20}));
    const R r{0, 0, 10, 5};
    for (P corner : {P{0, 0}, P{10, 0}, P{0, 5}, P{10, 5}}) EXPECT_TRUE(r.contains(corner));
    // A negative width contains nothing, not even the rectangle's own origin.
    EXPECT_FALSE((R{0, 0, -1, 5}).contains({0, 0}));

    Easel e(UUID::random(), "B");
    EXPECT_EQ(e.item({0, 0}), nullptr);
    e.items = {box({0, 0, 10, 10}), box({10, 0, 10, 10})};
    EXPECT_EQ(e.item({10, 5})->id, e.items[1].id);  // shared edge: the one on top
    EXPECT_EQ(e.item({5, 5})->id, e.items[0].id);
    // A level arrow has a frame of height zero. The inclusive edges still let it be hit at y 5,
    // but there is no tolerance, so 5.01 misses.
    const auto flat = Easel::Item::drawn(Tool::arrow, {0, 5}, {100, 5});
    e.items = {*flat};
    EXPECT_NE(e.item({100, 5}), nullptr);
    EXPECT_EQ(e.item({50, 5.01}), nullptr);

    for (Tool t : {Tool::pointer, Tool::image, Tool::text, Tool::freehand}) EXPECT_FALSE(Easel::Item::drawn(t, {0, 0}, {9, 9}));
    const auto arrow = Easel::Item::drawn(Tool::arrow, {50, 50}, {10, 10});
    // The kind keeps the start and end as drawn, so the arrow's direction survives while the frame
    // is normalised.
    EXPECT_EQ(arrow->kind, (Easel::Kind{Easel::Arrow{{50, 50}, {10, 10}}}));
    EXPECT_EQ(arrow->frame, (R{10, 10, 40, 40}));
    EXPECT_FALSE(arrow->color || arrow->shade || arrow->style);

    EXPECT_FALSE(Easel::freehand({}));
    const auto line = Easel::freehand({{3, 4}, {-1, 8}, {2, 2}});
    // The points span x from -1 to 3 and y from 2 to 8, which gives a size of 4 by 6.
    EXPECT_EQ(line->frame, (R{-1, 2, 4, 6}));
    EXPECT_EQ(Easel::freehand({{3, 4}})->frame, (R{3, 4, 0, 0}));
    const auto movedLine = line->moved({1, -1});
    // Moving shifts the stored points along with the frame: (-1, 8) by (1, -1) is (0, 7).
    EXPECT_EQ(std::get<Easel::Freehand>(movedLine.kind).points[1], (P{0, 7}));
    EXPECT_EQ(movedLine.id, line->id);

    const auto card = box({1, 1, 5, 5}, Easel::Link{"https://a.example/", {}, {}, {}, {}});
    EXPECT_EQ(card.moved({2, 3}).kind, card.kind);
    EXPECT_EQ(card.moved({2, 3}).frame, (R{3, 4, 5, 5}));
}

TEST(EaselGeometry, ZoomAndExtent) {
    EXPECT_DOUBLE_EQ(Easel::magnification(0), 1);
    EXPECT_DOUBLE_EQ(Easel::magnification(1), 1.2);
    // The scale behaves as a power of 1.2 held within 0.1 and 4. 1.2 to the 8th is about 4.3 and
    // is cut to 4; 1.2 to the -13th is about 0.093 and is raised to 0.1.
    EXPECT_DOUBLE_EQ(Easel::magnification(8), 4.0);
    EXPECT_DOUBLE_EQ(Easel::magnification(-13), 0.1);
    EXPECT_DOUBLE_EQ(Easel::zoomLevel(1), 0);
    // A scale of zero or less has no logarithm, so it is treated as a tiny positive one and still
    // yields a finite level.
    EXPECT_NEAR(Easel::zoomLevel(0), -50.5, 0.05);
    EXPECT_NEAR(Easel::zoomLevel(-3), -50.5, 0.05);

    const R home = Easel::home(1000), visible{0.5, 10, 800, 600};
    EXPECT_EQ(home, (R{0, 0, 1000, Easel::canvasHeight}));
    // Home and view grown by one view on every side, rounded outward.
    EXPECT_EQ(Easel::extent(home, {}, visible, std::nullopt), (R{-800, -600, 2600, 3636}));
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // A frame that passes the reach by 10, or has a NaN or infinite number, is left out
    // altogether, so the extent stays as it was without items.
    const std::vector<R> ignored{{Easel::canvasReach - 10, 0, 20, 1}, {nan, 0, 1, 1}, {0, 0, inf, 1}};
    EXPECT_EQ(Easel::extent(home, ignored, visible, std::nullopt), (R{-800, -600, 2600, 3636}));
    const R reach{Easel::canvasReach - 20, 0, 20, 1};
    // A frame ending exactly at the reach still counts. The extent then runs from -800 to the
    // reach plus 800.
    EXPECT_EQ(Easel::extent(home, {reach}, visible, std::nullopt).width, Easel::canvasReach + 1600);
    // The last rectangle is included without a margin of one view: -5000.5 is only rounded down to
    // -5001.
    EXPECT_EQ(Easel::extent(home, {}, visible, R{-5000.5, 0, 1, 1}).x, -5001);
}

TEST(EaselOperations, StackingThumbnailCopyAndShapes) {
    Easel e(UUID::random(), "B");
    EXPECT_FALSE(e.isFront(UUID::random()) || e.isBack(UUID::random()));
    const auto a = box({0, 0, 1, 1}), b = box({0, 0, 1, 1}, Easel::Text{"t", 12}), c = box({0, 0, 1, 1}, Easel::Image{"c.png"});
    e.items = {a, b, c};
    e.bringToFront(a.id);
    EXPECT_EQ(ids(e), (std::vector{b.id, c.id, a.id}));
    e.items = {a, b, c};
    e.sendToBack(c.id);
    EXPECT_EQ(ids(e), (std::vector{c.id, a.id, b.id}));
    e.items = {a, b, c};
    e.bringToFront(c.id);
    // An unknown id changes nothing, and neither does raising the item that is already in front.
    e.sendToBack(UUID::random());
    EXPECT_EQ(ids(e), (std::vector{a.id, b.id, c.id}));
    EXPECT_TRUE(e.isFront(c.id) && e.isBack(a.id));

    // The result is compared by address, so the item list must stay untouched while these pointers
    // are in use. A text item and an unknown id both give null.
    for (auto [thumb, want] : std::vector<std::pair<UUID, const Easel::Item*>>{{b.id, nullptr}, {UUID::random(), nullptr}, {c.id, &e.items[2]}}) {
        e.thumbnail = thumb;
        EXPECT_EQ(e.thumbnailItem(), want);
    }

    const auto arrow = box({0, 0, 5, 5}, Easel::Arrow{{0, 0}, {5, 5}});
    const auto copied = Easel::copy(arrow, 20);
    EXPECT_NE(copied.id, arrow.id);
    // The offset of 20 applies to both axes and to the arrow's end points as well as the frame.
    EXPECT_EQ(copied.kind, (Easel::Kind{Easel::Arrow{{20, 20}, {25, 25}}}));
    EXPECT_EQ(copied.frame, (R{20, 20, 5, 5}));

    // A drag of 3 by 3 counts as a click and gives a 200 by 200 shape centred on the start: 50 -
    // 100 is -50 and 60 - 100 is -40. Four along one axis already makes it a real drag.
    EXPECT_EQ(Easel::shape(Tool::rectangle, {50, 60}, {53, 63})->frame, (R{-50, -40, 200, 200}));
    EXPECT_EQ(Easel::shape(Tool::rectangle, {50, 60}, {54, 63})->frame, (R{50, 60, 4, 3}));
    EXPECT_TRUE(std::holds_alternative<Easel::Ellipse>(Easel::shape(Tool::ellipse, {0, 0}, {0, 0})->kind));
    EXPECT_FALSE(Easel::shape(Tool::arrow, {0, 0}, {1, 1}));
    EXPECT_FALSE(Easel::shape(Tool::text, {0, 0}, {100, 100}));
    EXPECT_FALSE(Easel::shape(Tool::freehand, {0, 0}, {100, 100}));
}

TEST(EaselOperations, FilesAndTextChecks) {
    EXPECT_EQ(Easel::files(box({}, Easel::Link{"https://a.example/", {}, {}, std::nullopt, "icon.png"})), (std::vector<std::string>{"icon.png"}));
    // The picture comes before the icon, and an absent one leaves no gap.
    EXPECT_EQ(Easel::files(box({}, Easel::Link{"https://a.example/", {}, {}, "i.png", "icon.png"})), (std::vector<std::string>{"i.png", "icon.png"}));
    EXPECT_EQ(Easel::files(box({}, Easel::Image{"x.jpg"})), (std::vector<std::string>{"x.jpg"}));
    EXPECT_TRUE(Easel::files(box({})).empty());

    // Whitespace around the address is trimmed, but whitespace inside it makes the text no
    // address. The no-break space below counts as such too.
    EXPECT_EQ(Easel::webAddress("  http://a.example/x \n"), "http://a.example/x");
    for (const char* bad : {"http://a.example/ http://b.example/", "a.example/x", "ftp://a.example/", "http://", "", " \n"})
        EXPECT_FALSE(Easel::webAddress(bad)) << bad;
    EXPECT_FALSE(Easel::webAddress("http://a.example/\u00A0x"));

    EXPECT_TRUE(Easel::isPlainFileName(std::string(128, 'a')));
    // The explicit length of 3 keeps the NUL byte in the last string; without it the text would
    // end at "a" and be accepted.
    for (const std::string& bad : {std::string(), std::string(129, 'a'), std::string(".hidden"), std::string("a/b"), std::string("a\\b"), std::string("c:d"), std::string("a\0b", 3)})
        EXPECT_FALSE(Easel::isPlainFileName(bad)) << bad;
    std::string accented;
    for (int i = 0; i < 128; ++i) accented += "\xC3\xA9";  // 128 characters, 256 bytes
    EXPECT_TRUE(Easel::isPlainFileName(accented));
}
