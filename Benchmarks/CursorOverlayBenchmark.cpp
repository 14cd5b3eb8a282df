// One frame of the agent cursor over a page: the cursor faded in with its turning glow, the
// thinking tag's dots, a target outline and a click ripple, as the tick callback redraws it.
#include <benchmark/benchmark.h>

#include <gtk/gtk.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "MorvaneKit/Agent/MorvaneCursorModel.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorOverlay.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorTag.h"
#include "MorvaneMac/UI/PadLook/PadAgentComet.h"
#include "MorvaneMac/UI/PadLook/PadRainbowRing.h"
#include "MorvaneMac/UI/PadLook/PadTurningLight.h"

using namespace morvane;

namespace {

// Handles whatever the main context has ready and returns as soon as nothing is left. It never
// blocks, so it does not wait for a later timer or frame tick.
void drain() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

bool initialised() {
    // The static local runs the lambda once per process, however many times benchmarks call this.
    // The library may call one benchmark function several times while it settles on an iteration
    // count.
    static bool done = [] {
        gtk_init();
        Gtk::init_gtkmm_internals();
        return true;
    }();
    return done;
}

// The overlay's own drawing, called the way GTK calls it for a frame.
struct DrawnOverlay : MorvaneCursorOverlay {
    using MorvaneCursorOverlay::MorvaneCursorOverlay;
    // Passing true makes the wrapper take its own reference. Without it, dropping the wrapper
    // would release the caller's snapshot, which the caller still has to turn into a node.
    void draw(GtkSnapshot* snapshot) { snapshot_vfunc(Glib::wrap_gtk_snapshot(snapshot, true)); }
};

// A presented window holding the cursor overlay, with the model put straight into a visible,
// placed state. Build it before the timed loop so that window set-up stays out of the figures.
struct Scene {
    // Must stay the first member: members are initialised in declaration order, and GTK has to be
    // running before the window below is constructed.
    bool ready = initialised();
    std::shared_ptr<MorvaneCursorModel> model = MorvaneCursorModel::make();
    Gtk::Window window;
    // Not owned here. The widget is managed, so it lives as long as a parent or an explicit
    // reference holds it.
    DrawnOverlay* overlay;
    explicit Scene(MobileAgentCursor::Phase phase) {
        overlay = Gtk::make_managed<DrawnOverlay>(model);
        window.set_default_size(1000, 700);
        window.set_child(*overlay);
        window.present();
        model->visible = true;
        model->placed = true;
        // The centre of the target rectangle set next: 400 + 160 / 2 = 480 and 300 + 40 / 2 = 320.
        // The ripple starts at the same point.
        model->position = CursorPoint{480, 320};
        model->target = CursorRect{400, 300, 160, 40};
        model->pagePhase = phase;
        model->ripples.modify([](auto& list) { list.push_back({UUID::random(), CursorPoint{480, 320}}); });
        for (int i = 0; i < 50; ++i) drain();
    }
    // What the tick callback asks for, then the frame's nodes.
    GskRenderNode* frame() {
        // GTK keeps a widget's render node until a redraw is queued. Queuing the group and the tag
        // as well makes their drawing run again each frame; otherwise their kept nodes could be
        // reused and the frame would look cheaper than it is.
        overlay->queue_draw();
        overlay->group().queue_draw();
        overlay->group().tag().queue_draw();
        GtkSnapshot* snapshot = gtk_snapshot_new();
        overlay->draw(snapshot);
        // This consumes the snapshot, so it must not be touched afterwards. The caller owns the
        // node returned and releases it; it is null when nothing was drawn.
        return gtk_snapshot_free_to_node(snapshot);
    }
};

void CursorOverlayFrameNodes(benchmark::State& state) {
    Scene scene(MobileAgentCursor::Phase(MobileAgentCursor::Phase::Kind::think));
    for (auto _ : state) {
        GskRenderNode* node = scene.frame();
        benchmark::DoNotOptimize(node);
        if (node) gsk_render_node_unref(node);
    }
}
BENCHMARK(CursorOverlayFrameNodes)->Unit(benchmark::kMicrosecond);

// The same frame drawn by a renderer into a texture of the drawn area: the window's own (GL
// here, on software GL under Xvfb, read back each time) and the cairo one.
void renderFrames(benchmark::State& state, GskRenderer* renderer, Scene& scene) {
    for (auto _ : state) {
        GskRenderNode* node = scene.frame();
        if (!node) continue;
        // The texture covers the node's own bounds, not the widget's size, so light drawn past an
        // edge is rendered too and the cost follows the area actually drawn.
        graphene_rect_t bounds;
        gsk_render_node_get_bounds(node, &bounds);
        GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &bounds);
        benchmark::DoNotOptimize(texture);
        g_object_unref(texture);
        gsk_render_node_unref(node);
    }
    // Labels the result with the renderer's type name, since GTK chooses the window's renderer at
    // run time.
    state.SetLabel(G_OBJECT_TYPE_NAME(renderer));
}

void CursorOverlayFrameRenderedByTheWindow(benchmark::State& state) {
    Scene scene(MobileAgentCursor::Phase(MobileAgentCursor::Phase::Kind::click));
    // The scene has already presented its window, which gives it a renderer. That renderer belongs
    // to the window, so it is borrowed and not released here.
    renderFrames(state, gtk_native_get_renderer(GTK_NATIVE(scene.window.gobj())), scene);
}
BENCHMARK(CursorOverlayFrameRenderedByTheWindow)->Unit(benchmark::kMicrosecond);

void CursorOverlayFrameRenderedByCairo(benchmark::State& state) {
    Scene scene(MobileAgentCursor::Phase(MobileAgentCursor::Phase::Kind::click));
    GskRenderer* renderer = gsk_cairo_renderer_new();
    // Realized without a surface, because it only renders into textures. It has to be unrealized
    // before its last reference is dropped.
    gsk_renderer_realize(renderer, nullptr, nullptr);
    renderFrames(state, renderer, scene);
    gsk_renderer_unrealize(renderer);
    g_object_unref(renderer);
}
BENCHMARK(CursorOverlayFrameRenderedByCairo)->Unit(benchmark::kMicrosecond);

// The whole page card's presence for one frame while the agent works: the cursor as above,
// the comet turning round a 1000 × 700 card, and the pill's two rainbow rings.
struct DrawnComet : PadAgentComet {
    void draw(GtkSnapshot* snapshot) { snapshot_vfunc(Glib::wrap_gtk_snapshot(snapshot, true)); }
};
struct DrawnRing : PadRainbowRing {
    using PadRainbowRing::PadRainbowRing;
    void draw(GtkSnapshot* snapshot) { snapshot_vfunc(Glib::wrap_gtk_snapshot(snapshot, true)); }
};

// Bit flags, joined with | and tested with &: cursorPart | cometPart is 3, and everyPart is 1 + 2
// + 4 + 8 = 15.
enum Part { cursorPart = 1, cometPart = 2, glowPart = 4, rimPart = 8, everyPart = 15 };

// Puts every layer in the window whatever parts says; the mask only decides which ones are drawn
// in the timed loop. With a null renderer only the building of nodes is measured, with no texture
// and no label.
void presenceFrames(benchmark::State& state, GskRenderer* renderer, int parts = everyPart) {
    Scene scene(MobileAgentCursor::Phase(MobileAgentCursor::Phase::Kind::click));
    auto* layers = Gtk::make_managed<Gtk::Overlay>();
    scene.overlay->reference();  // kept alive while it moves into the card's layers
    scene.window.unset_child();
    auto* comet = Gtk::make_managed<DrawnComet>();
    auto* glow = Gtk::make_managed<DrawnRing>(PadRainbowRingSpec{std::nullopt, 8, 14, PadRainbowRingSpec::Edge::centered, 0.6, 1.0, true, true});
    auto* rim = Gtk::make_managed<DrawnRing>(PadRainbowRingSpec{std::nullopt, 1.5});
    glow->set_size_request(300, 52);
    rim->set_size_request(300, 52);
    // Aligned to the bottom centre, the rings keep their requested 300 × 52 instead of being
    // stretched over the whole card.
    for (auto* ring : {glow, rim}) {
        ring->set_halign(Gtk::Align::CENTER);
        ring->set_valign(Gtk::Align::END);
    }
    layers->set_child(*scene.overlay);
    // The layers hold the overlay by now, so the extra reference can go.
    scene.overlay->unreference();
    layers->add_overlay(*comet);
    layers->add_overlay(*glow);
    layers->add_overlay(*rim);
    scene.window.set_child(*layers);
    // Sizes arrive only with a layout pass, so the loop below blocks for events until the comet
    // and the rim have theirs. It gives up after 2000 turns, so the wait is bounded.
    comet->update(MobileAgentGlow::State::thinking, false, false, 0);
    // Until the card's layers have been laid out on a frame.
    for (int i = 0; i < 2000 && (comet->get_width() < 1000 || rim->get_width() < 300); ++i) g_main_context_iteration(nullptr, TRUE);
    for (auto _ : state) {
        GskRenderNode* cursor = parts & cursorPart ? scene.frame() : nullptr;
        GtkSnapshot* snapshot = gtk_snapshot_new();
        // Appending takes a reference of its own, so the cursor node is still released separately
        // at the end of the iteration.
        if (cursor) gtk_snapshot_append_node(snapshot, cursor);
        if (parts & cometPart) comet->draw(snapshot);
        if (parts & glowPart) glow->draw(snapshot);
        if (parts & rimPart) rim->draw(snapshot);
        GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
        if (renderer && node) {
            graphene_rect_t bounds;
            gsk_render_node_get_bounds(node, &bounds);
            GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &bounds);
            g_object_unref(texture);
        }
        benchmark::DoNotOptimize(node);
        if (node) {
            graphene_rect_t bounds;
            gsk_render_node_get_bounds(node, &bounds);
            // Overwritten on each iteration, so the last frame's area is reported. A node bounded
            // by exactly 300 × 52 would give 15600.
            state.counters["area"] = double(bounds.size.width * bounds.size.height);
            gsk_render_node_unref(node);
        }
        if (cursor) gsk_render_node_unref(cursor);
    }
    if (renderer) state.SetLabel(G_OBJECT_TYPE_NAME(renderer));
}

void PresenceFrameNodes(benchmark::State& state) { presenceFrames(state, nullptr); }
BENCHMARK(PresenceFrameNodes)->Unit(benchmark::kMicrosecond);

void PresenceFrameRenderedByCairo(benchmark::State& state) {
    GskRenderer* renderer = gsk_cairo_renderer_new();
    gsk_renderer_realize(renderer, nullptr, nullptr);
    presenceFrames(state, renderer);
    gsk_renderer_unrealize(renderer);
    g_object_unref(renderer);
}
BENCHMARK(PresenceFrameRenderedByCairo)->Unit(benchmark::kMicrosecond);

// The probe window is there only to lend its renderer, as presenceFrames builds its own scene. It
// must outlive that call, because the renderer goes with it.
void renderedByTheWindow(benchmark::State& state, int parts) {
    initialised();
    Gtk::Window probe;
    probe.present();
    // The renderer is null until the window is realized, so this runs the main loop, for at most
    // 200 turns, until there is one.
    for (int i = 0; i < 200 && !gtk_native_get_renderer(GTK_NATIVE(probe.gobj())); ++i) g_main_context_iteration(nullptr, TRUE);
    presenceFrames(state, gtk_native_get_renderer(GTK_NATIVE(probe.gobj())), parts);
}

void PresenceFrameRenderedByTheWindow(benchmark::State& state) { renderedByTheWindow(state, everyPart); }
BENCHMARK(PresenceFrameRenderedByTheWindow)->Unit(benchmark::kMicrosecond);

// Each part alone, to see where a frame's time goes.
void renderedByCairo(benchmark::State& state, int parts) {
    GskRenderer* renderer = gsk_cairo_renderer_new();
    gsk_renderer_realize(renderer, nullptr, nullptr);
    presenceFrames(state, renderer, parts);
    gsk_renderer_unrealize(renderer);
    g_object_unref(renderer);
}
// The second argument becomes part of the name, here renderedByCairo/Cursor, and the third is
// passed on as parts.
BENCHMARK_CAPTURE(renderedByCairo, Cursor, int(cursorPart))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(renderedByCairo, CursorAndComet, int(cursorPart | cometPart))->Unit(benchmark::kMicrosecond);
// Mask 4 | 2 = 6. Set against Comet alone, it shows what the glow adds.
BENCHMARK_CAPTURE(renderedByCairo, CometAndGlow, int(glowPart | cometPart))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(renderedByCairo, Comet, int(cometPart))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(renderedByCairo, PillGlow, int(glowPart))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(renderedByCairo, PillRim, int(rimPart))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(renderedByTheWindow, Comet, int(cometPart))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(renderedByTheWindow, PillGlow, int(glowPart))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(renderedByTheWindow, PillRim, int(rimPart))->Unit(benchmark::kMicrosecond);

// What rendering a card-sized picture costs with nothing in it: the floor under the figures
// above, read back from the renderer each time.
void EmptyCardRenderedByTheWindow(benchmark::State& state) {
    initialised();
    Gtk::Window probe;
    probe.present();
    for (int i = 0; i < 200 && !gtk_native_get_renderer(GTK_NATIVE(probe.gobj())); ++i) g_main_context_iteration(nullptr, TRUE);
    GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(probe.gobj()));
    // Across, this runs from -3 to 1003, a 1000-wide card with 3 to spare on each side; down, it
    // runs from -3 to 763.
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(-3, -3, 1006, 766);
    // Almost clear but not quite, so the node still has something to paint.
    const GdkRGBA clear{0, 0, 0, 0.01f};
    for (auto _ : state) {
        GskRenderNode* node = gsk_color_node_new(&clear, &bounds);
        GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &bounds);
        g_object_unref(texture);
        gsk_render_node_unref(node);
    }
    state.SetLabel(G_OBJECT_TYPE_NAME(renderer));
}
BENCHMARK(EmptyCardRenderedByTheWindow)->Unit(benchmark::kMicrosecond);

// The pill's glow ring alone, as each frame of a turning ring draws it: a new turn every time.
void renderedGlowTurns(benchmark::State& state, GskRenderer* renderer) {
    initialised();
    PadTurningLight light;
    PadTurningLight::Picture picture;
    // A margin of 34 on every side of a 300 × 52 pill: the picture is 368 × 120, and the centre
    // stays at the pill's own, 150 and 26. The stroke reaches 4 past the outline, which leaves 30
    // for the blur.
    picture.x = picture.y = -34;
    picture.width = 300 + 68;
    picture.height = 52 + 68;
    picture.blur = 14;
    picture.centreX = 150;
    picture.centreY = 26;
    // Traces the pill's outline: a half circle of radius 26 (half of 52) at the right end, centred
    // at 300 - 26 = 274, then one at the left. Cairo joins the arcs along the bottom, and closing
    // the path draws the top edge. The stroke of 8 falls half inside and half outside.
    picture.light = [](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 274, 26, 26, -M_PI / 2, M_PI / 2);
        cairo_arc(cr, 26, 26, 26, M_PI / 2, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    };
    PadTurningLight::Colours colours{};
    // The cast makes this a float division, so the first component climbs from 0 to just under 1
    // over the steps while the other two stay fixed.
    for (int i = 0; i < PadTurningLight::steps; ++i) colours[std::size_t(i)] = {float(i) / PadTurningLight::steps, 0.5f, 1.f};
    // Done once, before timing starts, so the loop measures only appending and rendering a
    // prepared light.
    light.prepare(picture, colours);
    double turn = 0;
    for (auto _ : state) {
        // After 240 frames turn has grown by 1, and it keeps growing without being wrapped.
        turn += 1.0 / 240;
        GtkSnapshot* snapshot = gtk_snapshot_new();
        light.append(snapshot, turn, 0.8, true);
        GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
        // The area comes from the light, not from the node as in the benchmarks above.
        graphene_rect_t bounds = light.bounds();
        GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &bounds);
        g_object_unref(texture);
        gsk_render_node_unref(node);
    }
    state.SetLabel(G_OBJECT_TYPE_NAME(renderer));
}

void PillGlowTurningRenderedByCairo(benchmark::State& state) {
    GskRenderer* renderer = gsk_cairo_renderer_new();
    gsk_renderer_realize(renderer, nullptr, nullptr);
    renderedGlowTurns(state, renderer);
    gsk_renderer_unrealize(renderer);
    g_object_unref(renderer);
}
BENCHMARK(PillGlowTurningRenderedByCairo)->Unit(benchmark::kMicrosecond);

void PillGlowTurningRenderedByTheWindow(benchmark::State& state) {
    initialised();
    Gtk::Window probe;
    probe.present();
    for (int i = 0; i < 200 && !gtk_native_get_renderer(GTK_NATIVE(probe.gobj())); ++i) g_main_context_iteration(nullptr, TRUE);
    renderedGlowTurns(state, gtk_native_get_renderer(GTK_NATIVE(probe.gobj())));
}
BENCHMARK(PillGlowTurningRenderedByTheWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

// GTK is started by the benchmarks themselves and not here, so merely listing them does not start
// it.
BENCHMARK_MAIN();
