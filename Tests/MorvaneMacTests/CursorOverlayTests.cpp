// The agent cursor drawn over a page: the arrowhead's outline, where the group stands, what
// the tag shows, and that the overlay asks for frames only while it is on screen and moving.
#include <cmath>

#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneKit/Agent/MorvaneCursorModel.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorDrawing.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorGlyphDrawing.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorLayer.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorOverlay.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorTag.h"
#include "Tests/MorvaneMacTests/AgentTestHost.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using Kind = MobileAgentCursor::Phase::Kind;

namespace {

void drain() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// An overlay of 800 × 600 in a shown window.
struct Shown {
    std::shared_ptr<MorvaneCursorModel> model = MorvaneCursorModel::make();
    Gtk::Window window;
    MorvaneCursorOverlay* overlay;
    Shown() {
        gtk_init();
        Gtk::init_gtkmm_internals();
        overlay = Gtk::make_managed<MorvaneCursorOverlay>(model);
        window.set_default_size(800, 600);
        window.set_child(*overlay);
        window.present();
        EXPECT_TRUE(test::runUntil([&] { return overlay->get_mapped() && overlay->get_width() == 800; }));
    }
    // The group's top-left corner in the overlay.
    graphene_point_t groupAt() {
        drain();
        graphene_rect_t bounds;
        EXPECT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(overlay->group().gobj()), GTK_WIDGET(overlay->gobj()), &bounds));
        return bounds.origin;
    }
};

}  // namespace

TEST(CursorArrowhead, EachCornerIsRoundedByATangentArcAndTheNotchStaysOut) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 26, 26);
    cairo_t* cr = cairo_create(surface);
    MorvaneCursorDrawing::arrowheadPath(cr, 0, 0, 26, 26);
    // Cairo keeps paths in 1/256 of a point. The path starts between D and A; at each corner a line runs to where the arc meets the
    // line into the corner, and the arc leaves on the line out of it, as far from the corner.
    struct P {
        double x, y;
    };
    const P corners[] = {{2.08, 1.56}, {24.96, 10.4}, {13.52, 13.52}, {9.88, 24.96}};
    std::vector<P> lineEnds, arcEnds;
    P start{};
    cairo_path_t* path = cairo_copy_path(cr);
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const auto& h = path->data[i].header;
        const auto& last = path->data[i + h.length - 1].point;
        if (h.type == CAIRO_PATH_MOVE_TO && lineEnds.empty()) start = {last.x, last.y};
        if (h.type == CAIRO_PATH_LINE_TO) lineEnds.push_back({last.x, last.y});
        if (h.type == CAIRO_PATH_CURVE_TO) {
            if (arcEnds.size() < lineEnds.size()) arcEnds.push_back({last.x, last.y});
            else arcEnds.back() = {last.x, last.y};
        }
    }
    cairo_path_destroy(path);
    EXPECT_NEAR(start.x, (9.88 + 2.08) / 2, 0.01);
    EXPECT_NEAR(start.y, (24.96 + 1.56) / 2, 0.01);
    ASSERT_EQ(lineEnds.size(), 4u);
    ASSERT_EQ(arcEnds.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const P c = corners[i], next = corners[(i + 1) % 4];
        const double in = std::hypot(lineEnds[i].x - c.x, lineEnds[i].y - c.y), out = std::hypot(arcEnds[i].x - c.x, arcEnds[i].y - c.y);
        EXPECT_NEAR(in, out, 0.01) << "corner " << i;
        // The arc's end lies on the way to the next corner.
        const double cross = (next.x - c.x) * (arcEnds[i].y - c.y) - (next.y - c.y) * (arcEnds[i].x - c.x);
        EXPECT_NEAR(cross / std::hypot(next.x - c.x, next.y - c.y), 0, 0.01) << "corner " << i;
    }
    struct Case {
        double x, y;
        bool inside;
    };
    for (const auto& c : std::vector<Case>{
             {8, 8, true},        // the body
             {15, 9, true},       // towards the right wing
             {9.5, 18, true},     // towards the lower wing
             {20, 20, false},     // the notch between the wings
             {24.5, 10.4, false},  // the right wing's sharp point is rounded off
             {1.5, 1.2, false},   // beyond the point
         }) {
        EXPECT_EQ(bool(cairo_in_fill(cr, c.x, c.y)), c.inside) << c.x << "," << c.y;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(CursorGlyphDrawing, EveryGlyphInksItsHotSpotAndLooksLikeNoOther) {
    using K = CursorGlyph::Kind;
    std::vector<CursorGlyph> glyphs;
    for (int k = int(K::arrow); k <= int(K::resizeRow); ++k) glyphs.push_back({K(k)});
    for (auto d : {CursorGlyph::Direction::up, CursorGlyph::Direction::down, CursorGlyph::Direction::left, CursorGlyph::Direction::right})
        glyphs.push_back({K::scroll, d});
    constexpr int size = 32;
    std::vector<std::vector<unsigned char>> pictures;
    for (const auto& glyph : glyphs) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t* cr = cairo_create(surface);
        MorvaneCursorGlyphDrawing::draw(cr, glyph, size);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // Black ink (the white edge left out) within two pixels of the hot spot.
        const auto spot = glyph.hotSpot();
        bool inked = false;
        for (int y = int(spot.y * size) - 2; y <= int(spot.y * size) + 2; ++y)
            for (int x = int(spot.x * size) - 2; x <= int(spot.x * size) + 2; ++x) {
                if (x < 0 || y < 0 || x >= size || y >= size) continue;
                const unsigned char* p = data + y * stride + x * 4;
                if (p[3] > 200 && p[0] < 60) inked = true;
            }
        EXPECT_TRUE(inked) << glyph.accessibilityName();
        pictures.emplace_back(data, data + stride * size);
        cairo_surface_destroy(surface);
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        for (std::size_t j = i + 1; j < glyphs.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << glyphs[i].accessibilityName() << " / " << glyphs[j].accessibilityName();
}

TEST(CursorOverlay, TheGroupStandsAtTheTipOrAtTheUnplacedRestingPoint) {
    Shown shown;
    shown.model->visible = true;
    auto at = shown.groupAt();
    EXPECT_NEAR(at.x, 0.62 * 800 - 2, 0.01);
    EXPECT_NEAR(at.y, 0.38 * 600 - 2, 0.01);
    shown.model->placed = true;
    shown.model->position = CursorPoint{412.5, 96.25};
    ASSERT_TRUE(test::runUntil([&] { return std::abs(shown.groupAt().x - 410.5) < 0.01; }));
    EXPECT_NEAR(shown.groupAt().y, 94.25, 0.01);
}

TEST(CursorOverlay, TheRunPhaseWinsAndAKeyCapStandsInTheTagsPlace) {
    Shown shown;
    auto& tag = shown.overlay->group().tag();
    shown.model->visible = true;
    shown.model->pagePhase = MobileAgentCursor::Phase(Kind::click);
    ASSERT_TRUE(test::runUntil([&] { return tag.text() == "Clicking"; }));
    shown.model->runPhase = MobileAgentCursor::Phase(Kind::ask);
    ASSERT_TRUE(test::runUntil([&] { return tag.text() == "Waiting for your OK"; }));
    shown.model->runPhase = MobileAgentCursor::Phase::failed("drag");
    ASSERT_TRUE(test::runUntil([&] { return tag.text() == "Could not drag"; }));

    shown.model->keyLabel = std::string("\u23CE Return");
    ASSERT_TRUE(test::runUntil([&] { return !tag.get_child_visible(); }));
    auto& key = shown.overlay->group().key();
    EXPECT_TRUE(key.get_child_visible());
    EXPECT_EQ(key.text(), "\u23CE Return");
    graphene_rect_t k, t;
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(key.gobj()), GTK_WIDGET(shown.overlay->group().gobj()), &k));
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(tag.gobj()), GTK_WIDGET(shown.overlay->group().gobj()), &t));
    EXPECT_FLOAT_EQ(k.origin.x, t.origin.x);
    EXPECT_FLOAT_EQ(k.origin.y, 23.92f);
    shown.model->keyLabel = std::nullopt;
    ASSERT_TRUE(test::runUntil([&] { return tag.get_child_visible(); }));
}

// Waiting for the user's OK, the cursor stands where it last pointed while that page is shown,
// and not at all once that page is gone, where another control may stand at its spot. Other
// phases keep it.
TEST(CursorOverlay, TheWaitingCursorShowsNowhereOnceItsPageIsGone) {
    Shown shown;
    auto& m = *shown.model;
    m.visible = true;
    m.placed = true;
    m.position = CursorPoint{300, 200};
    m.runPhase = MobileAgentCursor::Phase(Kind::ask);
    ASSERT_TRUE(test::runUntil([&] { drain(); return shown.overlay->shows(); }));
    m.pageLeft();
    ASSERT_TRUE(test::runUntil([&] { drain(); return !shown.overlay->shows(); }));
    m.runPhase = MobileAgentCursor::Phase(Kind::done);
    ASSERT_TRUE(test::runUntil([&] { drain(); return shown.overlay->shows(); }));
    m.runPhase = MobileAgentCursor::Phase(Kind::ask);
    ASSERT_TRUE(test::runUntil([&] { drain(); return !shown.overlay->shows(); }));
    // A glide on the page shown places it again.
    bool done = false;
    auto moving = spawn(m.handle(Json{{"type", "move"}, {"x", 100}, {"y", 80}}, CursorSource{nullptr, 800}), [&] { done = true; });
    ASSERT_TRUE(test::runUntil([&] { return done; }));
    ASSERT_TRUE(test::runUntil([&] { drain(); return shown.overlay->shows(); }));
}

TEST(CursorOverlay, TheTargetOutlineFadesInOnEachTargetAndOutWhenItsPhaseEnds) {
    Shown shown;
    auto& m = *shown.model;
    m.visible = true;
    m.placed = true;
    m.target = CursorRect{100, 100, 80, 30};
    // Moving on to the target outlines nothing yet; pointing at it fades the outline in.
    m.pagePhase = MobileAgentCursor::Phase(Kind::move);
    drain();
    EXPECT_EQ(shown.overlay->outlineOpacity(), 0);
    m.pagePhase = MobileAgentCursor::Phase(Kind::point);
    ASSERT_TRUE(test::runUntil([&] { return shown.overlay->outlineOpacity() == 1; }));
    // A new target fades in afresh.
    m.target = CursorRect{300, 100, 40, 40};
    ASSERT_TRUE(test::runUntil([&] { return shown.overlay->outlineOpacity() < 1; }));
    EXPECT_EQ(shown.overlay->outlined(), (CursorRect{300, 100, 40, 40}));
    ASSERT_TRUE(test::runUntil([&] { return shown.overlay->outlineOpacity() == 1; }));
    // Thinking clears the target, and the outline fades out where it stood.
    m.setPagePhase(MobileAgentCursor::Phase(Kind::think));
    ASSERT_TRUE(test::runUntil([&] { return shown.overlay->outlineOpacity() < 1; }));
    EXPECT_GT(shown.overlay->outlineOpacity(), 0);
    EXPECT_EQ(shown.overlay->outlined(), (CursorRect{300, 100, 40, 40}));
    ASSERT_TRUE(test::runUntil([&] { return shown.overlay->outlineOpacity() == 0; }));
    // Clicking on a target outlines it again; the cursor fading out takes the outline with it.
    m.target = CursorRect{10, 10, 20, 20};
    m.pagePhase = MobileAgentCursor::Phase(Kind::click);
    ASSERT_TRUE(test::runUntil([&] { return shown.overlay->outlineOpacity() == 1; }));
    m.visible = false;
    ASSERT_TRUE(test::runUntil([&] { return shown.overlay->outlineOpacity() == 0 && !shown.overlay->ticking(); }));
}

TEST(CursorOverlay, FramesAreAskedOnlyWhileMappedAndSomethingMoves) {
    Shown shown;
    // Faded out with nothing playing: no frames.
    drain();
    EXPECT_FALSE(shown.overlay->ticking());
    // Faded in, the glow turns every frame.
    shown.model->visible = true;
    ASSERT_TRUE(test::runUntil([&] { return shown.overlay->ticking() && shown.overlay->frames() > 2; }));
    // Off screen, not one frame more.
    shown.window.set_visible(false);
    drain();
    EXPECT_FALSE(shown.overlay->get_mapped());
    EXPECT_FALSE(shown.overlay->ticking());
    const long frames = shown.overlay->frames();
    shown.model->pressed = true;
    shown.model->ripples.modify([](auto& list) { list.push_back({UUID::random(), CursorPoint{10, 10}}); });
    drain();
    EXPECT_FALSE(shown.overlay->ticking());
    EXPECT_EQ(shown.overlay->frames(), frames);
    // Back on screen in the paused phase: the glow stands still, so frames stop once the
    // press and the ripple have played out.
    shown.model->ripples = {};
    shown.model->pagePhase = MobileAgentCursor::Phase(Kind::paused);
    shown.window.present();
    ASSERT_TRUE(test::runUntil([&] { return shown.overlay->get_mapped(); }));
    ASSERT_TRUE(test::runUntil([&] { return !shown.overlay->ticking(); }));
}

TEST(CursorLayer, ShowsTheSelectedTabsCursorAndNothingWithTheSettingOff) {
    test::AgentHost host;
    Gtk::init_gtkmm_internals();
    auto tab = host.browser->open("about:blank", std::nullopt, true);
    auto selected = host.browser->tabs().selected();
    ASSERT_TRUE(selected);
    auto model = host.agent->cursor(host.agent->displayedID());
    auto layer = Gtk::make_managed<MorvaneCursorLayer>(host.agent);
    Gtk::Window window;
    window.set_child(*layer);
    window.present();
    // A cursor of no tab and no live run is drawn nowhere.
    EXPECT_EQ(layer->overlay(), nullptr);
    model->tabID = *selected;
    ASSERT_TRUE(test::runUntil([&] { return layer->overlay() != nullptr; }));
    EXPECT_EQ(layer->overlay()->model(), model);
    EXPECT_FALSE(layer->overlay()->get_can_target());
    host.settings->setShowCursor(false);
    ASSERT_TRUE(test::runUntil([&] { return layer->overlay() == nullptr; }));
    (void)tab;
}
