#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorOverlay.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorDrawing.h"
#include "MorvaneMac/UI/Agent/Cursor/MorvaneCursorTag.h"

namespace morvane {

namespace D = MorvaneCursorDrawing;

namespace {
using Kind = MobileAgentCursor::Phase::Kind;
constexpr double rippleSeconds = 0.5;

double monotonicNow() { return double(g_get_monotonic_time()) / 1e6; }
double clockNow() { return secondsSinceReferenceDate(std::chrono::system_clock::now()); }

void naturalSize(Gtk::Widget& w, int& width, int& height) {
    int minimum = 0, mb = -1, nb = -1;
    w.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, width, mb, nb);
    w.measure(Gtk::Orientation::VERTICAL, width, minimum, height, mb, nb);
}

void allocateAt(Gtk::Widget& w, double x, double y) {
    int width = 0, height = 0;
    naturalSize(w, width, height);
    graphene_point_t at = GRAPHENE_POINT_INIT(float(x), float(y));
    GskTransform* transform = gsk_transform_translate(nullptr, &at);
    gtk_widget_allocate(w.gobj(), width, height, -1, transform);  // takes the transform
}
}  // namespace

// ---- the group ------------------------------------------------------------------------------

MorvaneCursorGroup::MorvaneCursorGroup() {
    set_name("morvane-cursor");
    set_can_target(false);
    tag_ = Gtk::make_managed<MorvaneCursorTag>();
    tag_->set_parent(*this);
    key_ = Gtk::make_managed<MorvaneCursorKey>();
    key_->set_parent(*this);
    key_->set_child_visible(false);
    // A managed group is disposed by GTK before its C++ side goes: the children leave then.
    disposed_ = signal_destroy().connect([this] { releaseChildren(); });
}

MorvaneCursorGroup::~MorvaneCursorGroup() {
    disposed_.disconnect();
    releaseChildren();
}

void MorvaneCursorGroup::releaseChildren() {
    if (!gobj()) return;
    while (auto* child = get_first_child()) child->unparent();
}

void MorvaneCursorGroup::setPhase(const MobileAgentCursor::Phase& phase) {
    if (phase == phase_ && tag_->phase() == phase) return;
    phase_ = phase;
    tag_->setPhase(phase);
    queue_resize();
    queue_draw();
}

void MorvaneCursorGroup::setMotion(double pressed, double key, bool tagShown) {
    if (pressed == pressed_ && key == keyPop_ && tagShown == tagShown_) return;
    pressed_ = pressed;
    keyPop_ = key;
    if (tagShown != tagShown_) {
        tagShown_ = tagShown;
        tag_->set_child_visible(tagShown);
    }
    key_->set_child_visible(key > 0);
    queue_draw();
}

void MorvaneCursorGroup::setKey(const std::string& text) { key_->setText(text); }

bool MorvaneCursorGroup::animates() const { return phase_.kind != Kind::paused || (tagShown_ && tag_->animates()); }

void MorvaneCursorGroup::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& mb, int& nb) const {
    mb = nb = -1;
    int tw = 0, th = 0, kw = 0, kh = 0;
    naturalSize(*tag_, tw, th);
    naturalSize(*key_, kw, kh);
    if (orientation == Gtk::Orientation::HORIZONTAL) minimum = natural = int(std::ceil(std::max(D::arrowFrame, D::tagX + std::max(tw, kw))));
    else minimum = natural = int(std::ceil(std::max(D::arrowFrame, D::tagY + std::max(th, kh))));
}

void MorvaneCursorGroup::size_allocate_vfunc(int, int, int) {
    allocateAt(*tag_, D::tagX, D::tagY);
    allocateAt(*key_, D::tagX, D::tagY);
}

void MorvaneCursorGroup::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    GtkSnapshot* snapshot = snapshotRef->gobj();
    gtk_snapshot_save(snapshot);
    const double scale = 1 - (1 - D::pressedScale) * pressed_;
    gtk_snapshot_scale(snapshot, float(scale), float(scale));
    D::appendArrowhead(snapshot, phase_, clockNow(), get_scale_factor());
    gtk_snapshot_restore(snapshot);
    if (tagShown_) snapshot_child(*tag_, snapshotRef);
    if (keyPop_ > 0) {
        // The key cap pops about its own centre.
        const float cx = float(D::tagX + key_->get_width() / 2.0), cy = float(D::tagY + key_->get_height() / 2.0);
        gtk_snapshot_save(snapshot);
        graphene_point_t centre = GRAPHENE_POINT_INIT(cx, cy), back = GRAPHENE_POINT_INIT(-cx, -cy);
        gtk_snapshot_translate(snapshot, &centre);
        const float s = float(std::max(keyPop_, 0.00001));
        gtk_snapshot_scale(snapshot, s, s);
        gtk_snapshot_translate(snapshot, &back);
        gtk_snapshot_push_opacity(snapshot, keyPop_);
        snapshot_child(*key_, snapshotRef);
        gtk_snapshot_pop(snapshot);
        gtk_snapshot_restore(snapshot);
    }
}

// ---- the overlay ----------------------------------------------------------------------------

double MorvaneCursorOverlay::Tween::at(double now) const {
    const double t = now - start;
    double u = 1;
    switch (curve.curve) {
    case CursorAnimation::Curve::none: u = 1; break;
    case CursorAnimation::Curve::easeOut: u = curve.duration > 0 ? D::easeOut(t / curve.duration) : 1; break;
    case CursorAnimation::Curve::spring:
        u = t >= D::springSettles(curve.duration, curve.damping) ? 1 : D::springProgress(t, curve.duration, curve.damping);
        break;
    }
    return from + (to - from) * u;
}

bool MorvaneCursorOverlay::Tween::moving(double now) const {
    const double t = now - start;
    switch (curve.curve) {
    case CursorAnimation::Curve::none: return false;
    case CursorAnimation::Curve::easeOut: return t < curve.duration;
    case CursorAnimation::Curve::spring: return t < D::springSettles(curve.duration, curve.damping);
    }
    return false;
}

void MorvaneCursorOverlay::Tween::go(double now, double target, CursorAnimation how) {
    from = at(now);
    to = target;
    start = now;
    curve = how;
}

MorvaneCursorOverlay::MorvaneCursorOverlay(std::shared_ptr<MorvaneCursorModel> model) : model_(std::move(model)) {
    set_name("morvane-cursor-overlay");
    set_can_target(false);
    set_hexpand(true);
    set_vexpand(true);
    group_ = Gtk::make_managed<MorvaneCursorGroup>();
    group_->set_parent(*this);
    observation_ = observeUpdates([this] { read(); });
    disposed_ = signal_destroy().connect([this] { release(); });
}

MorvaneCursorOverlay::~MorvaneCursorOverlay() {
    disposed_.disconnect();
    release();
}

void MorvaneCursorOverlay::release() {
    observation_.cancel();
    if (!gobj()) return;
    while (auto* child = get_first_child()) child->unparent();
}

MobileAgentCursor::Phase MorvaneCursorOverlay::phase() const { return runPhase_ ? *runPhase_ : pagePhase_; }

void MorvaneCursorOverlay::read() {
    auto& m = *model_;
    const double now = monotonicNow();
    const bool first = !read_;
    read_ = true;
    position_ = m.position();
    from_ = m.from();
    placed_ = m.placed();
    pagePhase_ = m.pagePhase();
    runPhase_ = m.runPhase();
    dragOrigin_ = m.dragOrigin();
    // Waiting for the user's OK, it points at the step the card asks about, or at nothing: never
    // at the spot of a page no longer shown, where another control may stand now.
    const bool waitsAway = runPhase_ && runPhase_->kind == Kind::ask && m.placeGone();
    const bool visible = m.visible() && !waitsAway;
    if (first || visible != visible_) fade_.go(now, visible ? 1 : 0, first ? CursorAnimation() : m.transitions.visible);
    visible_ = visible;
    const bool pressed = m.pressed();
    if (first || pressed != pressed_) press_.go(now, pressed ? 1 : 0, first ? CursorAnimation() : m.transitions.pressed);
    pressed_ = pressed;
    const auto key = m.keyLabel();
    if (key) group_->setKey(*key);
    if (first || key.has_value() != keyLabel_.has_value()) key_.go(now, key ? 1 : 0, first ? CursorAnimation() : m.transitions.keyLabel);
    keyLabel_ = key;
    target_ = m.target();
    // The outline fades in on each new target and out when its phase or the cursor leaves.
    const bool outlines = visible && target_ && D::outlinesTarget(runPhase_ ? *runPhase_ : pagePhase_);
    if (outlines && (target_ != outlined_ || outline_.to == 0)) {
        if (target_ != outlined_) outline_ = Tween();
        outline_.go(now, 1, CursorAnimation::easeOut(0.2));
        outlined_ = target_;
    } else if (!outlines && outline_.to == 1) {
        outline_.go(now, 0, CursorAnimation::easeOut(0.2));
    }
    const auto& ripples = m.ripples();
    std::map<UUID, std::pair<CursorPoint, double>> kept;
    for (const auto& r : ripples) {
        auto found = ripples_.find(r.id);
        kept[r.id] = found != ripples_.end() ? found->second : std::pair{r.point, now};
    }
    ripples_ = std::move(kept);
    group_->setPhase(phase());
    applyMotion(now);
    queue_allocate();
    queue_draw();
    wantFrames();
}

void MorvaneCursorOverlay::applyMotion(double now) {
    group_->setMotion(std::clamp(press_.at(now), -0.2, 1.2), std::clamp(key_.at(now), 0.0, 1.0), !keyLabel_);
}

double MorvaneCursorOverlay::outlineOpacity() const { return outlined_ ? std::clamp(outline_.at(monotonicNow()), 0.0, 1.0) : 0; }

CursorPoint MorvaneCursorOverlay::tip() const {
    if (placed_) return position_;
    return CursorPoint{0.62 * get_width(), 0.38 * get_height()};
}

bool MorvaneCursorOverlay::needsFrames(double now) const {
    if (fade_.moving(now) || press_.moving(now) || key_.moving(now) || outline_.moving(now)) return true;
    for (const auto& [id, ripple] : ripples_)
        if (now - ripple.second < rippleSeconds) return true;
    return visible_ && group_->animates();
}

void MorvaneCursorOverlay::wantFrames() {
    if (tick_ || !get_mapped() || !needsFrames(monotonicNow())) return;
    tick_ = gtk_widget_add_tick_callback(
        GTK_WIDGET(gobj()),
        +[](GtkWidget*, GdkFrameClock*, gpointer data) -> gboolean {
            auto* self = static_cast<MorvaneCursorOverlay*>(data);
            ++self->frames_;
            const double now = monotonicNow();
            self->applyMotion(now);
            self->queue_draw();
            self->group_->queue_draw();
            if (self->group_->tag().animates()) self->group_->tag().queue_draw();
            if (self->needsFrames(now)) return G_SOURCE_CONTINUE;
            self->tick_ = 0;
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void MorvaneCursorOverlay::on_map() {
    Gtk::Widget::on_map();
    wantFrames();
}

void MorvaneCursorOverlay::on_unmap() {
    if (tick_) gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), tick_);
    tick_ = 0;
    Gtk::Widget::on_unmap();
}

void MorvaneCursorOverlay::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& mb, int& nb) const {
    minimum = natural = 0;
    mb = nb = -1;
}

void MorvaneCursorOverlay::size_allocate_vfunc(int, int, int) {
    const auto at = tip();
    allocateAt(*group_, at.x - D::tipInset, at.y - D::tipInset);
}

void MorvaneCursorOverlay::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    GtkSnapshot* snapshot = snapshotRef->gobj();
    const double now = monotonicNow(), clock = clockNow();
    const auto shown = phase();
    if (visible_) {
        D::Effect effect{shown, tip(), from_, target_, dragOrigin_};
        D::appendEffect(snapshot, effect, clock);
    }
    if (outlined_) D::appendTargetOutline(snapshot, *outlined_, std::clamp(outline_.at(now), 0.0, 1.0));
    for (const auto& [id, ripple] : ripples_) D::appendRipple(snapshot, ripple.first, (now - ripple.second) / rippleSeconds);
    const double fade = std::clamp(fade_.at(now), 0.0, 1.0);
    if (fade <= 0) return;
    if (fade >= 1) {
        snapshot_child(*group_, snapshotRef);
        return;
    }
    // The clip keeps a software renderer's fade group to the cursor's own area.
    const auto at = tip();
    graphene_rect_t around = GRAPHENE_RECT_INIT(float(at.x - 20), float(at.y - 20), float(group_->get_width() + 40),
                                                float(group_->get_height() + 40));
    gtk_snapshot_push_clip(snapshot, &around);
    gtk_snapshot_push_opacity(snapshot, fade);
    snapshot_child(*group_, snapshotRef);
    gtk_snapshot_pop(snapshot);
    gtk_snapshot_pop(snapshot);
}

}  // namespace morvane
