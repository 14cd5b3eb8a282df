// The agent's presence on the page card and in the sidebar: the rainbow ring, the comet
// outline and the orb, each drawn on the frame clock only while on screen.
#include <cmath>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadAgentComet.h"
#include "MorvaneMac/UI/PadLook/PadRainbowRing.h"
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

}  // namespace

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
