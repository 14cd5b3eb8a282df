/*
 * Shows one screenshot over the whole window, moving it between its thumbnail's rectangle and its
 * open one. Closing and paging go to the agent, and its new state comes back through the host into
 * setState. One spring, shown_, runs from 0 to 1 to place the picture and fade the rest; the
 * other, zoom_, scales the picture as it is drawn. The children are parented by hand, so this code
 * also allocates, draws and unparents them. When a close has played, an idle callback tells the
 * agent, and the host drops the viewer once the state is gone.
 */
#include "MorvaneMac/UI/Agent/Transcript/MorvaneShotViewer.h"

#include <cmath>

#include "MorvaneMac/UI/Agent/Transcript/MorvaneShotViews.h"
#include "MorvaneMac/UI/Agent/Transcript/TranscriptParts.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {

namespace V = MobileAgentShots::Viewer;
constexpr Spring::Parameters openSpring{V::springDuration, 1.0 - V::springBounce};
constexpr Spring::Parameters zoomSpring{0.25, 1.0};
constexpr Spring::Parameters zoomReset{0.15, 1.0};
constexpr Spring::Parameters fade{V::reduceMotionFade, 1.0};

double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

// The picture, stretched to its rectangle, clipped round and scaled by the zoom about its centre.
class MorvaneShotViewer::Picture : public Gtk::Widget {
public:
    Picture() : Glib::ObjectBase("MorvaneShotViewerPicture") { PadDraw::identify(*this, "morvane-shot-image"); }
    void set(Glib::RefPtr<Gdk::Texture> texture, double radius, double zoom, double opacity) {
        texture_ = std::move(texture);
        radius_ = radius;
        zoom_ = zoom;
        opacity_ = opacity;
        queue_draw();
    }
    bool hasImage() const { return static_cast<bool>(texture_); }

protected:
    // The last transform applies first: the centre moves to the origin, the zoom scales, and the
    // centre moves back. At width 200 and zoom 2 the left edge goes from 0 to -100, -200 and then
    // -100, while the middle stays at 100.
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
        if (!texture_) return;
        auto* s = snapshot->gobj();
        const float w = float(get_width()), h = float(get_height());
        gtk_snapshot_save(s);
        graphene_point_t centre = GRAPHENE_POINT_INIT(w / 2, h / 2), back = GRAPHENE_POINT_INIT(-w / 2, -h / 2);
        gtk_snapshot_translate(s, &centre);
        gtk_snapshot_scale(s, float(zoom_), float(zoom_));
        gtk_snapshot_translate(s, &back);
        GskRoundedRect shape;
        graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, w, h);
        gsk_rounded_rect_init_from_rect(&shape, &bounds, float(radius_));
        gtk_snapshot_push_rounded_clip(s, &shape);
        if (opacity_ < 1) gtk_snapshot_push_opacity(s, opacity_);
        gtk_snapshot_append_texture(s, texture_->gobj(), &bounds);
        if (opacity_ < 1) gtk_snapshot_pop(s);
        gtk_snapshot_pop(s);
        gtk_snapshot_restore(s);
    }

private:
    Glib::RefPtr<Gdk::Texture> texture_;
    double radius_ = 8, zoom_ = 1, opacity_ = 1;
};

MorvaneShotViewer::MorvaneShotViewer(std::shared_ptr<MacAgent> agent, MacShotViewerState state)
    : Glib::ObjectBase("MorvaneShotViewer"),
      agent_(std::move(agent)),
      state_(std::move(state)),
      reduceMotion_(!PadAppearance::shared().animations()),
      shown_(*this, 0, [this] { frame(); }),
      zoom_(*this, 1, [this] { queue_allocate(); }) {
    loadTranscriptStyle();
    PadDraw::identify(*this, "morvane-shot-viewer", "Screenshot viewer");
    set_focusable(true);
    set_can_focus(true);
    set_hexpand(true);
    set_vexpand(true);

    picture_ = Gtk::make_managed<Picture>();
    picture_->set_parent(*this);
    auto twice = Gtk::GestureClick::create();
    // The count keeps rising through a fast run of presses, so testing for exactly 2 toggles once
    // in a run.
    twice->signal_pressed().connect([this](int presses, double, double) {
        if (presses == 2) toggleZoom();
    });
    picture_->add_controller(twice);

    bar_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
    PadDraw::identify(*bar_, "morvane-shot-bar");
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    title_ = transcriptLabel("", {"morvane-shot-viewer-title"});
    title_->set_ellipsize(Pango::EllipsizeMode::END);
    PadDraw::identify(*title_, "morvane-shot-title");
    detail_ = transcriptLabel("", {"morvane-shot-viewer-detail"});
    detail_->set_ellipsize(Pango::EllipsizeMode::END);
    PadDraw::identify(*detail_, "morvane-shot-detail");
    texts->append(*title_);
    texts->append(*detail_);
    note_ = transcriptLabel("", {"morvane-shot-viewer-detail"});
    note_->set_ellipsize(Pango::EllipsizeMode::END);
    note_->set_visible(false);
    PadDraw::identify(*note_, "morvane-shot-note");
    texts->append(*note_);
    texts->set_hexpand(true);
    texts->set_valign(Gtk::Align::CENTER);
    bar_->append(*texts);
    // The button actions read state_ when clicked, not when built, so after paging they work on
    // the shot then shown.
    bar_->append(*barButton("doc.on.doc", "Copy", "morvane-shot-copy", [this] { MacShotActions::copy(*this, state_.current().url); }));
    bar_->append(*barButton("square.and.arrow.up", "Share", "morvane-shot-share", [this] {
        const bool shared = MacShotActions::share(*this, state_.current().url);
        note_->set_text(shared ? MacShotActions::sharedLine : MacShotActions::shareGoneLine);
        note_->set_visible(true);
    }));
    bar_->append(*barButton("xmark", "Close", "morvane-shot-close", [this] { agent_->closeShot(); }));
    bar_->set_parent(*this);

    pager_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 14);
    pager_->add_css_class("morvane-shot-pager");
    previous_ = pagerButton("chevron.left", "Previous screenshot", "morvane-shot-previous", [this] { agent_->pageShot(false); });
    pagerLabel_ = transcriptLabel("", {"morvane-shot-pager-label"});
    PadDraw::identify(*pagerLabel_, "morvane-shot-pager");
    next_ = pagerButton("chevron.right", "Next screenshot", "morvane-shot-next", [this] { agent_->pageShot(true); });
    pager_->append(*previous_);
    pager_->append(*pagerLabel_);
    pager_->append(*next_);
    pager_->set_parent(*this);

    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            switch (key) {
                case GDK_KEY_Escape: agent_->closeShot(); return true;
                case GDK_KEY_Left: agent_->pageShot(false); return true;
                case GDK_KEY_Right: agent_->pageShot(true); return true;
                default: return false;
            }
        },
        false);
    add_controller(keys);
    // A click that nothing in front takes closes the viewer.
    auto click = Gtk::GestureClick::create();
    click->signal_pressed().connect([this](int, double x, double y) {
        // pick gives the deepest widget at the point, so it is the viewer itself only over bare
        // backdrop; a press on the picture or bar gives another widget.
        if (pick(x, y, Gtk::PickFlags::DEFAULT) == this) agent_->closeShot();
    });
    add_controller(click);
    // A managed viewer is disposed by GTK before its C++ side goes: the children leave then.
    signal_destroy().connect([this] { release(); });
    changed();
}

MorvaneShotViewer::~MorvaneShotViewer() { release(); }

// Runs on the destroy signal and again from the destructor; clearing each pointer makes the second
// run do nothing. The labels and pager buttons keep their old pointers, so code that can run
// afterwards must test picture_ first, as changed() does.
void MorvaneShotViewer::release() {
    for (Gtk::Widget** child : {reinterpret_cast<Gtk::Widget**>(&picture_), reinterpret_cast<Gtk::Widget**>(&bar_), reinterpret_cast<Gtk::Widget**>(&pager_)}) {
        if (*child) (*child)->unparent();
        *child = nullptr;
    }
}

Gtk::Button* MorvaneShotViewer::barButton(const char* symbol, const char* label, const char* id, std::function<void()> action) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_child(*PadDraw::symbolImage(symbol, 14));
    button->add_css_class("morvane-shot-bar-button");
    button->set_valign(Gtk::Align::CENTER);
    button->set_tooltip_text(label);
    PadDraw::identify(*button, id, label);
    button->signal_clicked().connect(std::move(action));
    return button;
}

Gtk::Button* MorvaneShotViewer::pagerButton(const char* symbol, const char* label, const char* id, std::function<void()> action) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_child(*PadDraw::symbolImage(symbol, 13));
    button->add_css_class("morvane-plain");
    button->add_css_class("morvane-shot-pager-button");
    button->set_valign(Gtk::Align::CENTER);
    PadDraw::identify(*button, id, label);
    button->signal_clicked().connect(std::move(action));
    return button;
}

void MorvaneShotViewer::setState(const MacShotViewerState& state) {
    // Both flags compare with the old state, so they are worked out before it is replaced. closing
    // is true only on the change into closing, so later updates do not start the shrink again.
    const bool paged = state.pager.current() != state_.pager.current();
    const bool closing = state.closing && !state_.closing;
    state_ = state;
    if (paged) zoom_.animate(1, zoomReset, !reduceMotion_);
    if (closing) {
        zoom_.animate(1, zoomReset, false);
        shown_.animate(0, reduceMotion_ ? fade : openSpring);
    }
    changed();
}

void MorvaneShotViewer::changed() {
    if (!picture_) return;
    const auto& shot = state_.current();
    // Another shot shown: the note was about the last one.
    if (detail_->get_text().raw() != shot.detail || title_->get_text().raw() != shot.title) note_->set_visible(false);
    // The labels still hold the last shot's text up to here, which is what the test above compares
    // against.
    title_->set_text(shot.title);
    detail_->set_text(shot.detail);
    PadDraw::label(*picture_, shot.accessibility);
    pager_->set_visible(state_.pager.showsPager());
    pagerLabel_->set_text(state_.pager.label());
    previous_->set_sensitive(state_.pager.hasPrevious());
    next_->set_sensitive(state_.pager.hasNext());
    queue_allocate();
    queue_draw();
}

void MorvaneShotViewer::toggleZoom() {
    if (state_.closing) return;
    // Tests the spring's target, not its present value: a double click at 1.3 on the way in turns
    // back to 1 rather than asking for the zoom again.
    zoom_.animate(zoom_.target() > 1 ? 1 : V::doubleTapZoom, zoomSpring, !reduceMotion_);
}

void MorvaneShotViewer::on_map() {
    Gtk::Widget::on_map();
    grab_focus();
    shown_.animate(1, reduceMotion_ ? fade : openSpring);
}

void MorvaneShotViewer::frame() {
    queue_allocate();
    queue_draw();
    // The close ends at the spring's logical end, before it has fully settled.
    if (state_.closing && !finished_ && shown_.value() < 0.002) {
        // Removal must wait for the idle callback, since finishing the close lets the host drop
        // this viewer while its own animation callback is running. The callback holds only the id
        // and a weak agent, never the viewer, and finished_ keeps later frames from queueing
        // another.
        finished_ = true;
        const UUID id = state_.id;
        std::weak_ptr<MacAgent> weak = agent_;
        Glib::signal_idle().connect_once([weak, id] {
            if (auto agent = weak.lock()) agent->finishCloseShot(id);
        });
    }
}

// Asks for no room, so the viewer takes the size the overlay gives it and cannot force the window
// larger.
void MorvaneShotViewer::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int&, int&) const { minimum = natural = 0; }

void MorvaneShotViewer::size_allocate_vfunc(int width, int height, int) {
    if (!picture_) return;
    // p is clamped because a bouncing spring can pass 1 or fall below 0, which would push the
    // rectangle beyond its ends and give opacities out of range.
    const double W = width, H = height, p = std::clamp(shown_.value(), 0.0, 1.0);
    const auto& shot = state_.current();
    const auto open = MacShotViewer::openRect(shot.pixelSize, {W, H});
    // With reduced motion, or an origin left at its default because the thumbnail had no frame,
    // entry equals open and the picture stays in place.
    MacShotViewer::Rect entry = open;
    if (!reduceMotion_ && !(state_.origin == MacShotViewer::Rect{})) {
        graphene_rect_t frame;
        double fx = 0, fy = 0;
        if (auto* root = dynamic_cast<Gtk::Widget*>(get_root()); root && gtk_widget_compute_bounds(gobj(), root->gobj(), &frame)) {
            // The origin is measured from the window root but allocation is relative to this
            // widget, so its own offset is taken off: an origin y of 300 in a viewer 40 down
            // becomes 260.
            fx = frame.origin.x;
            fy = frame.origin.y;
        }
        entry = {state_.origin.x - fx, state_.origin.y - fy, state_.origin.width, state_.origin.height};
    }
    rect_ = {lerp(entry.x, open.x, p), lerp(entry.y, open.y, p), lerp(entry.width, open.width, p), lerp(entry.height, open.height, p)};
    // Zoom goes to drawing alone and leaves rect_ untouched. The picture fades only under reduced
    // motion; otherwise it stays opaque and its movement carries the opening.
    picture_->set(MacShotImages::shared().image(shot.url), lerp(8, V::cornerRadius, p), zoom_.value(), reduceMotion_ ? p : 1);
    picture_->size_allocate(Gtk::Allocation(int(std::lround(rect_.x)), int(std::lround(rect_.y)), std::max(1, int(std::lround(rect_.width))),
                                            std::max(1, int(std::lround(rect_.height)))),
                            -1);
    bar_->set_opacity(p);
    bar_->size_allocate(Gtk::Allocation(int(MacShotViewer::barSide), int(MacShotViewer::barTop), std::max(1, width - 2 * int(MacShotViewer::barSide)),
                                        int(MacShotViewer::barHeight)),
                        -1);
    if (pager_->get_visible()) {
        pager_->set_opacity(p);
        int m = 0, n = 0, b1 = 0, b2 = 0;
        pager_->measure(Gtk::Orientation::HORIZONTAL, -1, m, n, b1, b2);
        // The pager gets its natural width n and is centred: 160 in a window of 1000 starts at
        // 420. Vertically, its 38 are centred in an 80 high strip, leaving (80 - 38) / 2 = 21
        // above it.
        pager_->size_allocate(Gtk::Allocation((width - n) / 2, height - int(MacShotViewer::bottom) + (80 - 38) / 2, n, 38), -1);
    }
}

void MorvaneShotViewer::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    if (!picture_) return;
    const double p = std::clamp(shown_.value(), 0.0, 1.0);
    graphene_rect_t all = GRAPHENE_RECT_INIT(0, 0, float(get_width()), float(get_height()));
    const auto channel = [](int shift) { return float((V::backdropRGB >> shift) & 0xFF) / 255.0f; };
    GdkRGBA backdrop{channel(16), channel(8), channel(0), float(MacShotViewer::backdropOpacity * p)};
    gtk_snapshot_append_color(snapshot->gobj(), &backdrop, &all);
    // Children are painted in this order so that a zoomed picture passes under the bar and pager.
    snapshot_child(*picture_, snapshot);
    snapshot_child(*bar_, snapshot);
    if (pager_->get_visible()) snapshot_child(*pager_, snapshot);
}

// ----- Host

MorvaneShotViewerHost::MorvaneShotViewerHost(std::shared_ptr<MacAgent> agent, Gtk::Overlay& layers) : agent_(std::move(agent)), layers_(layers) {
    // The raw pointer stays valid because agent_ holds the agent and the destructor cancels the
    // observation before letting go.
    MacAgent* a = agent_.get();
    observation_ = observeChanges([a] { return a->shotViewer(); },
                                  [this](const std::optional<MacShotViewerState>& state) {
                                      // The same id updates the viewer in place and keeps its
                                      // animation going; a new id removes the old viewer and
                                      // builds another in the same call.
                                      if (viewer_ && (!state || state->id != viewer_->id())) {
                                          layers_.remove_overlay(*viewer_);
                                          viewer_ = nullptr;
                                      }
                                      if (!state) return;
                                      if (!viewer_) {
                                          viewer_ = Gtk::make_managed<MorvaneShotViewer>(agent_, *state);
                                          layers_.add_overlay(*viewer_);
                                          layers_.set_measure_overlay(*viewer_, false);
                                      } else {
                                          viewer_->setState(*state);
                                      }
                                  });
}

MorvaneShotViewerHost::~MorvaneShotViewerHost() {
    // Cancelled first so that no change can reach a half-destroyed host; the overlay is held by
    // reference and has to outlive it.
    observation_.cancel();
    if (viewer_) layers_.remove_overlay(*viewer_);
}

}  // namespace morvane
