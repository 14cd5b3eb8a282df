// The agent's presence on the page card and in the sidebar: the rainbow ring, the comet
// outline and the orb, each drawn on the frame clock only while on screen.
#include <cmath>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
// After GTK: the GL renderer has a header of its own.
#include <gsk/gl/gskglrenderer.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneMac/App/MacWindowSnapshot.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadAgentComet.h"
#include "MorvaneKit/Agent/MorvaneCursorModel.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorOverlay.h"
#include "MorvaneMac/UI/PadLook/PadRainbowRing.h"
#include "MorvaneMac/UI/PadLook/PadTurningLight.h"
#include "Tests/Support/MainLoopWait.h"

using namespace morvane;
using GlowState = MobileAgentGlow::State;

namespace {

void drain() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// A widget shown alone in a window of 400 × 300.
template <class W>
struct Shown {
    Gtk::Window window;
    W* widget;
    template <class... A>
    explicit Shown(A&&... args) {
        gtk_init();
        Gtk::init_gtkmm_internals();
        widget = Gtk::make_managed<W>(std::forward<A>(args)...);
        window.set_default_size(400, 300);
        window.set_child(*widget);
        window.present();
        EXPECT_TRUE(test::runUntil([&] { return widget->get_mapped() && widget->get_width() > 0; }));
    }
};

struct Rgba {
    double r, g, b, a;
};

// Renders nodes over an opaque grey backdrop of 60 × 60 and reads the pixels back.
class Rendered {
public:
    Rendered(GskRenderer* renderer, const std::function<void(GtkSnapshot*)>& draw) {
        GtkSnapshot* snapshot = gtk_snapshot_new();
        graphene_rect_t all = GRAPHENE_RECT_INIT(0, 0, 60, 60);
        const GdkRGBA grey{0.2f, 0.2f, 0.2f, 1};
        gtk_snapshot_append_color(snapshot, &grey, &all);
        draw(snapshot);
        GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
        GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &all);
        pixels_.resize(60 * 60 * 4);
        gdk_texture_download(texture, pixels_.data(), 60 * 4);
        g_object_unref(texture);
        gsk_render_node_unref(node);
    }
    Rgba at(int x, int y) const {
        const auto* p = pixels_.data() + (y * 60 + x) * 4;  // premultiplied B, G, R, A
        return {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, p[3] / 255.0};
    }

private:
    std::vector<unsigned char> pixels_;
};

// The renderers this machine has: cairo always, GL when a context can be made.
std::vector<GskRenderer*> renderers() {
    std::vector<GskRenderer*> list{gsk_cairo_renderer_new()};
    GskRenderer* gl = gsk_gl_renderer_new();
    if (gsk_renderer_realize(gl, nullptr, nullptr)) list.push_back(gl);
    else g_object_unref(gl);
    gsk_renderer_realize(list.front(), nullptr, nullptr);
    return list;
}

void release(std::vector<GskRenderer*>& list) {
    for (auto* r : list) {
        gsk_renderer_unrealize(r);
        g_object_unref(r);
    }
}

// Walks a frame's nodes and names every kind that makes a renderer draw offscreen.
void offscreens(GskRenderNode* node, std::vector<std::string>& found) {
    switch (gsk_render_node_get_node_type(node)) {
    case GSK_CONTAINER_NODE:
        for (guint i = 0; i < gsk_container_node_get_n_children(node); ++i) offscreens(gsk_container_node_get_child(node, i), found);
        break;
    case GSK_TRANSFORM_NODE: offscreens(gsk_transform_node_get_child(node), found); break;
    case GSK_CLIP_NODE: offscreens(gsk_clip_node_get_child(node), found); break;
    case GSK_ROUNDED_CLIP_NODE: offscreens(gsk_rounded_clip_node_get_child(node), found); break;
    case GSK_DEBUG_NODE: offscreens(gsk_debug_node_get_child(node), found); break;
    case GSK_BLUR_NODE: found.push_back("blur"); break;
    case GSK_SHADOW_NODE: found.push_back("shadow"); break;
    case GSK_OPACITY_NODE: found.push_back("opacity"); break;
    case GSK_BLEND_NODE: found.push_back("blend"); break;
    default: break;
    }
}

}  // namespace

TEST(TurningLight, ItsColourTurnsItsLightAddsOrCoversAndItsPictureCastsAShadow) {
    gtk_init();
    // Red grows with the angle from the start; the start lies straight right of the centre.
    PadTurningLight::Colours colours{};
    for (int i = 0; i < PadTurningLight::steps; ++i) colours[std::size_t(i)] = {float(i) / PadTurningLight::steps, 0, 0.5f};
    PadTurningLight light, shaded;
    PadTurningLight::Picture picture;
    picture.width = picture.height = 60;
    picture.centreX = picture.centreY = 30;
    // A soft ring of light; apart, a white square casting a shadow.
    picture.light = [](cairo_t* cr) {
        cairo_arc(cr, 30, 30, 20, 0, 2 * M_PI);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    };
    picture.blur = 4;
    light.prepare(picture, colours);
    picture.light = nullptr;
    picture.over = [](cairo_t* cr) {
        cairo_rectangle(cr, 26, 22, 8, 8);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    };
    picture.shadow = PadTurningLight::Shadow{0, 4, 0, 0.5};
    shaded.prepare(picture, colours);
    auto list = renderers();
    for (auto* renderer : list) {
        const std::string name = G_OBJECT_TYPE_NAME(renderer);
        Rendered plain(renderer, [&](GtkSnapshot* s) { light.append(s, 0, 1, false); });
        Rendered added(renderer, [&](GtkSnapshot* s) { light.append(s, 0, 1, true); });
        Rendered turned(renderer, [&](GtkSnapshot* s) { light.append(s, 0.1, 1, false); });
        // Straight below the centre, a quarter turn on, where the light covers k of the pixel:
        // plain light covers k of the grey, added light lies on all of it, and a tenth of a turn
        // more shows the colour from a tenth before.
        const Rgba below = plain.at(30, 50), lit = added.at(30, 50), back = turned.at(30, 50);
        const double k = (lit.b - 0.2) / 0.5;
        EXPECT_GT(k, 0.5) << name;
        EXPECT_NEAR(lit.a, 1, 1e-9) << name;
        EXPECT_NEAR((lit.r - 0.2) / k, 0.25, 0.03) << name;
        EXPECT_NEAR(below.b, 0.5 * k + 0.2 * (1 - k), 0.02) << name;
        EXPECT_NEAR((back.r - 0.2 * (1 - k)) / k, 0.15, 0.03) << name;
        // The blur carries some light past the stroke's edge, and none far from it.
        EXPECT_GT(plain.at(30, 55).b, 0.21) << name;
        EXPECT_LT(plain.at(30, 55).b, below.b) << name;
        EXPECT_NEAR(plain.at(3, 3).r, 0.2, 0.01) << name;
        // The picture, and its shadow falling 4 points below it.
        Rendered square(renderer, [&](GtkSnapshot* s) { shaded.append(s, 0, 1, false); });
        EXPECT_NEAR(square.at(30, 25).r, 1, 0.01) << name;
        EXPECT_NEAR(square.at(30, 32).g, 0.1, 0.02) << name;
        EXPECT_NEAR(square.at(30, 36).g, 0.2, 0.01) << name;
    }
    release(list);
}

TEST(PresenceFrame, ASteadyFrameOfCursorRingsAndCometDrawsNothingOffscreen) {
    gtk_init();
    Gtk::init_gtkmm_internals();
    auto model = MorvaneCursorModel::make();
    Gtk::Window window;
    auto* layers = Gtk::make_managed<Gtk::Overlay>();
    auto* overlay = Gtk::make_managed<MorvaneCursorOverlay>(model);
    auto* comet = Gtk::make_managed<PadAgentComet>();
    auto* glow = Gtk::make_managed<PadRainbowRing>(PadRainbowRingSpec{std::nullopt, 8, 14, PadRainbowRingSpec::Edge::centered, 0.6, 1.0, true, true});
    auto* rim = Gtk::make_managed<PadRainbowRing>(PadRainbowRingSpec{std::nullopt, 1.5});
    for (auto* ring : {glow, rim}) {
        ring->set_size_request(240, 52);
        ring->set_halign(Gtk::Align::CENTER);
        ring->set_valign(Gtk::Align::END);
    }
    layers->set_child(*overlay);
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{comet, glow, rim}) layers->add_overlay(*w);
    window.set_default_size(500, 400);
    window.set_child(*layers);
    window.present();
    comet->update(GlowState::thinking, false, false, 0);
    model->placed = true;
    model->position = CursorPoint{200, 150};
    model->target = CursorRect{150, 140, 100, 20};
    model->ripples.modify([](auto& list) { list.push_back({UUID::random(), CursorPoint{200, 150}}); });
    model->pagePhase = MobileAgentCursor::Phase(MobileAgentCursor::Phase::Kind::click);
    model->visible = true;
    ASSERT_TRUE(test::runUntil([&] { return rim->get_mapped() && rim->get_width() == 240 && overlay->ticking(); }));
    // Once the fade-in is over, a frame of everything at once.
    ASSERT_TRUE(test::runUntil([&] { return overlay->frames() > 30; }));
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{overlay, comet, glow, rim}) {
        GskRenderNode* node = widgetRenderNode(*w, false);
        ASSERT_NE(node, nullptr) << gtk_widget_get_name(w->gobj());
        std::vector<std::string> found;
        offscreens(node, found);
        EXPECT_TRUE(found.empty()) << gtk_widget_get_name(w->gobj()) << ": " << (found.empty() ? "" : found.front());
        gsk_render_node_unref(node);
    }
}

TEST(RainbowRing, TheOutlineFollowsTheEdgeAndTheCornerRadiusItIsGiven) {
    using Edge = PadRainbowRingSpec::Edge;
    struct Case {
        PadRainbowRingSpec spec;
        double width, height;
        double margin, x, radius;
    };
    for (const auto& c : std::vector<Case>{
             // No radius: half the shorter side, less half the line inside the edge.
             {{std::nullopt, 1.5, 0, Edge::inside}, 200, 28, 2.75, 0.75, 13.25},
             // Centred: half the stroke lies outside, and the margin keeps it.
             {{12.0, 4, 0, Edge::centered}, 200, 100, 4, 0, 12},
             // A radius past half the shorter side is limited to it.
             {{40.0, 1.5, 0, Edge::inside}, 200, 28, 2.75, 0.75, 13.25},
             // The soft glow behind the pill reaches far past its edge.
             {{std::nullopt, 8, 14, Edge::centered}, 240, 52, 34, 0, 26},
         }) {
        auto o = PadRainbowRingGeometry::outline(c.spec, c.width, c.height);
        EXPECT_DOUBLE_EQ(o.margin, c.margin);
        EXPECT_DOUBLE_EQ(o.x, c.x);
        EXPECT_DOUBLE_EQ(o.radius, c.radius);
    }
}

TEST(RainbowRing, ItBreathesInStepWithTheClockAndRestsAtTheMiddle) {
    PadRainbowRingSpec breathing{std::nullopt, 8, 14, PadRainbowRingSpec::Edge::centered, 0.4, 0.9};
    EXPECT_DOUBLE_EQ(PadRainbowRingGeometry::opacity(breathing, 1000, false), 0.65);
    // Every ring takes its breath from the clock: low at 1.95 s past a breath, high 1.3 s on.
    EXPECT_NEAR(PadRainbowRingGeometry::opacity(breathing, 1.95 + 2.6 * 10, true), 0.4, 1e-9);
    EXPECT_NEAR(PadRainbowRingGeometry::opacity(breathing, 1.95 + 1.3 + 2.6 * 10, true), 0.9, 1e-9);
    PadRainbowRingSpec steady{12.0, 1.5};
    EXPECT_DOUBLE_EQ(PadRainbowRingGeometry::opacity(steady, 3.3, true), 1);
    EXPECT_DOUBLE_EQ(PadRainbowRingGeometry::turnDegrees(5), 90);
}

TEST(RainbowRing, ItTurnsOnlyWhileRunningAndOnScreen) {
    Shown<PadRainbowRing> shown(PadRainbowRingSpec{12.0, 1.5});
    auto& ring = *shown.widget;
    EXPECT_TRUE(ring.ticking());
    EXPECT_FALSE(ring.get_can_target());
    auto still = ring.spec();
    still.running = false;
    ring.configure(still);
    EXPECT_FALSE(ring.ticking());
    still.running = true;
    ring.configure(still);
    EXPECT_TRUE(ring.ticking());
    shown.window.set_visible(false);
    drain();
    EXPECT_FALSE(ring.ticking());
    shown.window.present();
    ASSERT_TRUE(test::runUntil([&] { return ring.ticking(); }));
}

TEST(RoundedLap, ItIsMeasuredByLengthAndWalksOnPastItsStart) {
    RoundedLap lap(0, 0, 100, 50, 10);
    EXPECT_NEAR(lap.length(), 2 * 80 + 2 * 30 + 2 * M_PI * 10, 1e-9);
    auto start = lap.at(0);
    EXPECT_NEAR(start.x, 10, 1e-9);
    EXPECT_NEAR(start.y, 0, 1e-9);
    EXPECT_NEAR(start.dx, 1, 1e-9);
    // Half way along the top edge, travelling right; a lap later, the same place.
    const double half = 40 / lap.length();
    EXPECT_NEAR(lap.at(half).x, 50, 1e-6);
    EXPECT_NEAR(lap.at(half + 1).x, 50, 1e-6);
    // A stretch over the start is cut at it: the left edge's end, the top-left arc, the top edge's start.
    std::vector<RoundedLap::Piece> pieces;
    lap.pieces(1 - 5 / lap.length(), 1 + 5 / lap.length(), [&](const RoundedLap::Piece& p) { pieces.push_back(p); });
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_TRUE(pieces[0].arc);
    EXPECT_EQ(pieces[0].corner, 3);
    EXPECT_FALSE(pieces[1].arc);
    EXPECT_NEAR(pieces[1].x0, 10, 1e-6);
    EXPECT_NEAR(pieces[1].x1, 15, 1e-6);
}

TEST(AgentComet, StatesFadeAndMoveAsTheRunGoes) {
    Shown<PadAgentComet> shown;
    auto& comet = *shown.widget;
    // The first update, off, shows nothing and asks for no frames.
    comet.update(GlowState::off, false, false, 0);
    EXPECT_EQ(comet.contentOpacity(), 0);
    EXPECT_EQ(comet.amberOpacity(), 0);
    EXPECT_FALSE(comet.ticking());
    // Thinking: the comet shows at once and turns every frame.
    comet.update(GlowState::thinking, false, false, 0);
    EXPECT_EQ(comet.contentOpacity(), 1);
    EXPECT_TRUE(comet.ticking());
    // An action pulses the halo; the same count again does not.
    comet.update(GlowState::thinking, false, false, 1);
    EXPECT_TRUE(comet.pulsing());
    ASSERT_TRUE(test::runUntil([&] { return !comet.pulsing(); }));
    // Needing the user cross-fades to the amber outline.
    comet.update(GlowState::needsYou, false, false, 1);
    EXPECT_LT(comet.amberOpacity(), 1);
    ASSERT_TRUE(test::runUntil([&] { return comet.amberOpacity() == 1 && comet.contentOpacity() == 0; }));
    comet.update(GlowState::needsYou, false, false, 2);
    EXPECT_FALSE(comet.pulsing());
    // Done from needing the user: the comet was not showing, so it does not fade; the amber does.
    comet.update(GlowState::done, false, false, 2);
    EXPECT_EQ(comet.contentOpacity(), 0);
    EXPECT_GT(comet.amberOpacity(), 0);
    ASSERT_TRUE(test::runUntil([&] { return comet.amberOpacity() == 0 && !comet.ticking(); }));
    // Reduced motion shows the still ring in the comet's place, and nothing moves.
    comet.update(GlowState::thinking, false, true, 2);
    EXPECT_EQ(comet.stillOpacity(), 1);
    EXPECT_EQ(comet.contentOpacity(), 0);
    ASSERT_TRUE(test::runUntil([&] { return !comet.ticking(); }));
    // Back to motion: the comet at once, turning; off screen, no frames.
    comet.update(GlowState::thinking, false, false, 2);
    EXPECT_EQ(comet.contentOpacity(), 1);
    EXPECT_TRUE(comet.ticking());
    shown.window.set_visible(false);
    drain();
    EXPECT_FALSE(comet.ticking());
    // Thinking to done fades the comet over 0.6 s once on screen again.
    shown.window.present();
    ASSERT_TRUE(test::runUntil([&] { return comet.ticking(); }));
    comet.update(GlowState::done, false, false, 2);
    EXPECT_GT(comet.contentOpacity(), 0.5);
    ASSERT_TRUE(test::runUntil([&] { return comet.contentOpacity() == 0 && !comet.ticking(); }));
}

TEST(AgentOrb, ItSpinsOnlyWhileOnScreenAndLeavesQuietly) {
    int criticals = 0;
    const guint handler = g_log_set_handler(
        "Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
        +[](const gchar*, GLogLevelFlags, const gchar*, gpointer data) { ++*static_cast<int*>(data); }, &criticals);
    {
        Shown<MorvaneOrb> shown(26.0, true, true);
        EXPECT_TRUE(shown.widget->ticking());
        shown.window.set_visible(false);
        drain();
        EXPECT_FALSE(shown.widget->ticking());
        shown.window.present();
        ASSERT_TRUE(test::runUntil([&] { return shown.widget->ticking(); }));
    }
    drain();
    g_log_remove_handler("Gtk", handler);
    EXPECT_EQ(criticals, 0);
}
