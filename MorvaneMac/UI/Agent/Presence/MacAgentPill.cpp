/*
 * Shows one agent run as a capsule with an orb, two lines of text and the Allow and Stop buttons.
 * An observed update copies the run's state into the children and sets springs going for the
 * slide, Allow, the width and the headline fade; measuring and drawing then read the springs'
 * values. Enter and leave turn the slide one way or the other, and a finished leave hands the
 * owner's callback to the main loop. The children are parented by hand, so release must detach
 * them, whether GTK disposes of the pill first or the destructor runs first.
 */
#include "MorvaneMac/UI/Agent/Presence/MacAgentPill.h"

#include <algorithm>
#include <cmath>

#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/PadLook/PadRainbowRing.h"
#include "MorvaneMac/UI/PadLook/PadSpringAnimator.h"

namespace morvane {

namespace {

// Shared by the capsule's fill and the text on Allow, so the two keep the same colour.
constexpr double plumR = 29 / 255.0, plumG = 21 / 255.0, plumB = 36 / 255.0;
// The pill comes and goes on this spring.
constexpr Spring::Parameters slideSpring{0.5, 0.85};
// Allow coming and going, and the pill's width with it.
constexpr Spring::Parameters allowSpring{0.25, 0.85};
// A new headline fades in over the old one, easing out.
constexpr Spring::Parameters headlineFade{0.2, 1.0};

// Sets size, weight and colour through Pango attributes. The size is absolute, in Pango units:
// 11.5 becomes 11.5 * 1024 = 11776. The list owns the attributes inserted into it, and the label
// holds its own reference, so the one made here is released at the end.
void styleLabel(Gtk::Label& label, double size, PangoWeight weight, double r, double g, double b, double alpha) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_size_new_absolute(int(size * PANGO_SCALE)));
    pango_attr_list_insert(attrs, pango_attr_weight_new(weight));
    // Pango takes 16-bit channels: 0.6 becomes 39321.
    auto c = [](double v) { return guint16(std::lround(v * 65535)); };
    pango_attr_list_insert(attrs, pango_attr_foreground_new(c(r), c(g), c(b)));
    pango_attr_list_insert(attrs, pango_attr_foreground_alpha_new(c(alpha)));
    gtk_label_set_attributes(label.gobj(), attrs);
    pango_attr_list_unref(attrs);
}

// A button with no bezel: its look is drawn by its content.
class Face : public Gtk::Widget {
public:
    enum class Kind { allow, stop };
    explicit Face(Kind kind) : kind_(kind) {
        if (kind == Kind::allow) {
            label_.set_text("Allow");
            styleLabel(label_, 13, PANGO_WEIGHT_SEMIBOLD, plumR, plumG, plumB, 1);
            label_.set_parent(*this);
        }
        // A managed face is disposed by GTK before its C++ side goes: the label leaves then.
        disposed_ = signal_destroy().connect([this] { label_.unparent(); });
    }
    ~Face() override {
        disposed_.disconnect();
        // After GTK has disposed of the face there may be no widget left, or the label may already
        // be detached; both are checked so it is not detached twice.
        if (gobj() && label_.get_parent() == this) label_.unparent();
    }
    // 0 gone to 1 in place: the face grows from 0.8 of its size about its centre as it fades in.
    void setAppearance(double appearance) {
        appearance_ = std::clamp(appearance, 0.0, 1.0);
        queue_draw();
    }

protected:
    // Stop is a fixed 36 by 36, which its corner radius of half the height turns into a circle.
    // Allow is as wide as its text plus 32, and minimum equals natural so that the row cannot
    // squeeze the text.
    void measure_vfunc(Gtk::Orientation o, int, int& minimum, int& natural, int& mb, int& nb) const override {
        mb = nb = -1;
        if (o == Gtk::Orientation::VERTICAL || kind_ == Kind::stop) {
            minimum = natural = 36;
            return;
        }
        int lm = 0, ln = 0, a = -1, b = -1;
        label_.measure(Gtk::Orientation::HORIZONTAL, -1, lm, ln, a, b);
        minimum = natural = ln + 32;
    }
    void size_allocate_vfunc(int width, int height, int) override {
        if (kind_ != Kind::allow) return;
        int lm = 0, ln = 0, a = -1, b = -1, hm = 0, hn = 0;
        label_.measure(Gtk::Orientation::HORIZONTAL, -1, lm, ln, a, b);
        label_.measure(Gtk::Orientation::VERTICAL, ln, hm, hn, a, b);
        // Centres the label; at the measured width this leaves 16 on either side.
        label_.size_allocate(Gtk::Allocation((width - ln) / 2, (height - hn) / 2, ln, hn), -1);
    }
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) override {
        GtkSnapshot* snapshot = snapshotRef->gobj();
        const float w = float(get_width()), h = float(get_height());
        if (kind_ == Kind::allow) {
            // An invisible Allow still takes up its place in the row until allowMoved hides the
            // button.
            if (appearance_ <= 0.001) return;
            const bool partial = appearance_ < 0.999;
            if (partial) {
                gtk_snapshot_save(snapshot);
                // At an appearance of 0.5 the scale is 0.9. The two translations around the
                // scaling keep the centre fixed; without them the face would shrink towards its
                // top left corner.
                const float scale = float(0.8 + 0.2 * appearance_);
                graphene_point_t centre = GRAPHENE_POINT_INIT(w / 2, h / 2), back = GRAPHENE_POINT_INIT(-w / 2, -h / 2);
                gtk_snapshot_translate(snapshot, &centre);
                gtk_snapshot_scale(snapshot, scale, scale);
                gtk_snapshot_translate(snapshot, &back);
                gtk_snapshot_push_opacity(snapshot, appearance_);
            }
            PadDraw::appendRoundedFill(snapshot, GRAPHENE_RECT_INIT(0, 0, w, h), h / 2, StyleColor::white());
            snapshot_child(label_, snapshotRef);
            if (partial) {
                // Undone in the reverse order of the save and the opacity push.
                gtk_snapshot_pop(snapshot);
                gtk_snapshot_restore(snapshot);
            }
            return;
        }
        PadDraw::appendRoundedFill(snapshot, GRAPHENE_RECT_INIT(0, 0, w, h), h / 2, StyleColor::white(0.12));
        PadDraw::appendRoundedFill(snapshot, GRAPHENE_RECT_INIT((w - 11) / 2, (h - 11) / 2, 11, 11), 3, StyleColor::white());
    }

private:
    Kind kind_;
    double appearance_ = 1;
    Gtk::Label label_;
    sigc::connection disposed_;
};

}  // namespace

// The two lines take between 90 and 240 points across, cut short with an ellipsis.
class MacAgentPill::Lines : public Gtk::Box {
public:
    Lines() : Gtk::Box(Gtk::Orientation::VERTICAL, 1) {}

protected:
    void measure_vfunc(Gtk::Orientation o, int forSize, int& minimum, int& natural, int& mb, int& nb) const override {
        // The box measures first, so the height stays its own and the limits below touch the width
        // alone: a natural width of 300 becomes 240, and one of 40 becomes 90.
        Gtk::Box::measure_vfunc(o, forSize, minimum, natural, mb, nb);
        if (o != Gtk::Orientation::HORIZONTAL) return;
        minimum = 90;
        natural = std::clamp(natural, 90, 240);
    }
};

namespace {

void plain(Gtk::Button& button) {
    button.set_has_frame(false);
    button.add_css_class("pad-plain");
    button.set_valign(Gtk::Align::CENTER);
    button.set_focus_on_click(false);
}

}  // namespace

MacAgentPill::MacAgentPill(std::shared_ptr<MacAgent> agent, std::shared_ptr<MacChatRun> run) : agent_(agent), run_(std::move(run)) {
    set_name("morvane-agent-pill");
    // The shadows, and the whole picture while it slides, fall outside the pill's own rectangle,
    // so it must not clip them.
    set_overflow(Gtk::Overflow::VISIBLE);
    const bool moving = PadAppearance::shared().animations();
    glow_ = Gtk::make_managed<PadRainbowRing>(
        PadRainbowRingSpec{std::nullopt, 8, 14, PadRainbowRingSpec::Edge::centered, 0.6, 1.0, true, moving});
    glow_->set_parent(*this);
    content_.set_valign(Gtk::Align::CENTER);
    content_.set_parent(*this);
    rim_ = Gtk::make_managed<PadRainbowRing>(PadRainbowRingSpec{std::nullopt, 1.5, 0, PadRainbowRingSpec::Edge::inside, 1, 1, false, moving});
    rim_->set_parent(*this);

    lines_ = Gtk::make_managed<Lines>();
    // The same size as the orb, so replacing the orb does not shift the row.
    orbBox_.set_size_request(26, 26);
    orbBox_.set_valign(Gtk::Align::CENTER);
    content_.append(orbBox_);
    headline_.set_xalign(0);
    headline_.set_single_line_mode(true);
    headline_.set_ellipsize(Pango::EllipsizeMode::END);
    styleLabel(headline_, 13, PANGO_WEIGHT_SEMIBOLD, 1, 1, 1, 1);
    detail_.set_xalign(0);
    detail_.set_single_line_mode(true);
    detail_.set_ellipsize(Pango::EllipsizeMode::END);
    styleLabel(detail_, 11.5, PANGO_WEIGHT_NORMAL, 1, 1, 1, 0.6);
    lines_->append(headline_);
    lines_->append(detail_);
    lines_->set_valign(Gtk::Align::CENTER);
    content_.append(*lines_);

    plain(allow_);
    auto* allowFace = Gtk::make_managed<Face>(Face::Kind::allow);
    // Matches the start value of allowIn_, so Allow first appears by growing in.
    allowFace->setAppearance(0);
    setAllowAppearance_ = [allowFace](double appearance) { allowFace->setAppearance(appearance); };
    allow_.set_child(*allowFace);
    allow_.set_visible(false);
    PadDraw::identify(allow_, "morvane-pill-allow", "Allow");
    allow_.signal_clicked().connect([this] {
        // The answer goes to this run's chat, whichever chat is on display. Once the agent is
        // gone, a click does nothing.
        if (auto agent = agent_.lock()) agent->answerConfirmation(MacConfirmAnswer::confirm(), run_->chat);
    });
    plain(stop_);
    stop_.set_child(*Gtk::make_managed<Face>(Face::Kind::stop));
    stop_.set_tooltip_text("Stop (Ctrl+.)");
    PadDraw::identify(stop_, "morvane-pill-stop", "Stop agent");
    stop_.signal_clicked().connect([this] {
        if (auto agent = agent_.lock()) agent->stop(run_->chat);
    });
    buttons_.append(allow_);
    buttons_.append(stop_);
    buttons_.set_valign(Gtk::Align::CENTER);
    content_.append(buttons_);

    // Rests at 1, so a pill that was never told to enter is drawn in place; enter swaps in a
    // spring with its own start.
    slide_ = std::make_unique<PadSpringAnimator>(*this, 1.0, [this] { slid(); });
    allowIn_ = std::make_unique<PadSpringAnimator>(*this, 0.0, [this] { allowMoved(); });
    width_ = std::make_unique<PadSpringAnimator>(*this, 0.0, [this] { queue_resize(); });
    fade_ = std::make_unique<PadSpringAnimator>(*this, 1.0, [this] { faded(); });
    // Comes after the springs and children, since update uses them.
    observation_ = observeUpdates([this] { update(); });
    // A managed pill is disposed by GTK before its C++ side goes: the children leave then.
    disposed_ = signal_destroy().connect([this] { release(); });
}

MacAgentPill::~MacAgentPill() {
    disposed_.disconnect();
    release();
}

// Can run twice, from disposal and from the destructor. The springs go before the children,
// because their callbacks reach into them.
void MacAgentPill::release() {
    observation_.cancel();
    if (!gobj()) return;
    slide_.reset();
    allowIn_.reset();
    width_.reset();
    fade_.reset();
    while (auto* child = get_first_child()) child->unparent();
}

// A pending confirmation comes before questions, and both come before the plain status. The title
// stays empty when the chat has no session or its session has no turns; it is the detail for a
// status and stands in when the list of questions is empty.
std::pair<std::string, std::string> MacAgentPill::lines(const MacAgent& agent, const MacChatRun& run) {
    std::string title;
    if (auto session = agent.sessions().find(run.chat); session != agent.sessions().end() && !session->second.turns.empty())
        title = session->second.title;
    if (const auto& confirmation = run.confirmation()) return {"Waiting for your OK", confirmation->toolName};
    if (const auto& questions = run.questions()) return {"Waiting for your answer", questions->empty() ? title : questions->front().question};
    return {run.status(), title};
}

// Spinning is set when an orb is made, so a change replaces the orb. The first call makes one in
// either state.
void MacAgentPill::placeOrb(bool spinning) {
    if (orb_ && spinning == spinning_) return;
    spinning_ = spinning;
    if (orb_) orbBox_.remove(*orb_);
    orb_ = Gtk::make_managed<MorvaneOrb>(26, true, spinning);
    orbBox_.append(*orb_);
}

void MacAgentPill::update() {
    auto agent = agent_.lock();
    if (!agent) return;
    auto [headline, detail] = lines(*agent, *run_);
    // Text that has not changed is left alone, or every update would restart the fade.
    if (headline_.get_text().raw() != headline) {
        // The old words stay as a picture that fades out while the new ones fade in.
        const bool shown = get_mapped() && !headline_.get_text().empty();
        oldHeadline_.reset();
        // The current image is a fixed picture; the live paintable would follow the label and show
        // the new words. The wrapper takes over the reference returned.
        if (shown) oldHeadline_ = Glib::wrap(gdk_paintable_get_current_image(GDK_PAINTABLE(Gtk::WidgetPaintable::create(headline_)->gobj())));
        headline_.set_text(headline);
        if (oldHeadline_) {
            // A fresh spring from 0 gives the new headline a whole fade, even if the last one had
            // not ended.
            fade_ = std::make_unique<PadSpringAnimator>(*this, 0.0, [this] { faded(); });
            fade_->animate(1, headlineFade);
        }
    }
    detail_.set_text(detail);
    detail_.set_visible(!detail.empty());
    const bool confirming = run_->confirmation().has_value();
    // Acts on a change alone, so other updates do not disturb the springs under way.
    if (confirming != allowWanted_) {
        allowWanted_ = confirming;
        // The pill springs from the width it has to the width it takes with or without Allow,
        // which stays in the row while it scales out.
        const int from = get_width();
        // Lets the measure below report what the content needs and not the value of a width spring
        // still moving.
        resizing_ = false;
        // Set to its final state just long enough to measure the width the pill will end up with.
        allow_.set_visible(confirming);
        int minimum = 0, natural = 0, mb = 0, nb = 0;
        measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, mb, nb);
        // Shown again in both cases: when leaving it has to scale out first, and allowMoved hides
        // it at the end.
        allow_.set_visible(true);
        if (from > 0 && get_mapped()) {
            width_ = std::make_unique<PadSpringAnimator>(*this, double(from), [this] { queue_resize(); });
            resizing_ = true;
            width_->animate(double(natural), allowSpring);
        }
        // The spring is redirected, not remade, so a confirmation that ends while Allow is growing
        // lets it shrink from its present size.
        allowIn_->animate(confirming ? 1 : 0, allowSpring);
    }
    // The orb stands still for a confirmation, but keeps spinning while questions wait for an
    // answer.
    placeOrb(!confirming);
}

void MacAgentPill::allowMoved() {
    setAllowAppearance_(allowIn_->value());
    // Out of sight, it leaves the row.
    if (!allowWanted_ && allowIn_->value() <= 0.001 && allow_.get_visible()) allow_.set_visible(false);
}

// Old and new words are complementary: at 0.3 the new headline has opacity 0.3 and the old picture
// is drawn at 0.7. At the end the picture is dropped, which also ends crossFading.
void MacAgentPill::faded() {
    if (fade_->value() >= 0.999) oldHeadline_.reset();
    headline_.set_opacity(std::clamp(fade_->value(), 0.0, 1.0));
    queue_draw();
}

double MacAgentPill::allowAppearance() const { return allowIn_ ? allowIn_->value() : 0; }

bool MacAgentPill::crossFading() const { return static_cast<bool>(oldHeadline_); }

// Reads 0 once release has dropped the spring, so a released pill counts as out of sight.
double MacAgentPill::presence() const { return slide_ ? slide_->value() : 0; }

void MacAgentPill::enter(double from) {
    // Forgets the removal asked for by leave. One already queued on the main loop still runs, so
    // the owner has to check for itself that the pill has not turned back.
    gone_ = {};
    leaving_ = false;
    set_can_target(true);
    // `from` counts only when the slide is at rest. A pill turned back at 0.4 on its way out keeps
    // its moving spring and rises from there.
    if (!slide_->moving()) slide_ = std::make_unique<PadSpringAnimator>(*this, from, [this] { slid(); });
    slide_->animate(1, slideSpring);
    queue_draw();
}

void MacAgentPill::leave(sigc::slot<void()> gone) {
    gone_ = std::move(gone);
    leaving_ = true;
    // A pill on its way out takes no clicks.
    set_can_target(false);
    slide_->animate(0, slideSpring);
    queue_draw();
}

void MacAgentPill::slid() {
    queue_draw();
    if (!leaving_ || gone_.empty() || slide_->value() > 0.001) return;
    // Out of sight: the owner removes the pill, but not from inside this pill's own frame.
    Glib::signal_idle().connect_once(gone_);
    // Cleared once queued, so later frames of the same slide do not queue the removal again.
    gone_ = {};
}

void MacAgentPill::on_unmap() {
    // Nothing waits for frames that will not come.
    if (slide_->moving()) {
        // A resting spring at the old target makes the pill jump to its end state. slid is then
        // called by hand, so a leaving pill still gets its removal queued while off screen.
        slide_ = std::make_unique<PadSpringAnimator>(*this, slide_->target(), [this] { slid(); });
        slid();
    }
    Gtk::Widget::on_unmap();
}

void MacAgentPill::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const {
    content_.measure(orientation, forSize, minimum, natural, mb, nb);
    mb = nb = -1;
    // Padding of 12 on the left, 8 on the right and 8 above and below: content of 200 by 36 gives
    // 220 by 52. size_allocate_vfunc takes the same amounts off again, so the two must change
    // together.
    const int extra = orientation == Gtk::Orientation::HORIZONTAL ? 12 + 8 : 8 + 8;
    minimum += extra;
    natural += extra;
    // While it springs to a new width, that width is the pill's; what does not fit yet is cut off.
    if (orientation == Gtk::Orientation::HORIZONTAL && resizing_ && width_ && width_->moving())
        minimum = natural = std::max(1, int(std::lround(width_->value())));
}

void MacAgentPill::size_allocate_vfunc(int width, int height, int) {
    int contentMin = 0, contentNat = 0, a = -1, b = -1;
    content_.measure(Gtk::Orientation::HORIZONTAL, -1, contentMin, contentNat, a, b);
    // The content gets at least its minimum width, even when the width spring has the pill
    // narrower than that; the capsule clip cuts off what sticks out.
    content_.size_allocate(Gtk::Allocation(12, 8, std::max({width - 20, contentMin, 0}), std::max(height - 16, 0)), -1);
    glow_->size_allocate(Gtk::Allocation(0, 0, width, height), -1);
    rim_->size_allocate(Gtk::Allocation(0, 0, width, height), -1);
}

void MacAgentPill::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) {
    GtkSnapshot* snapshot = snapshotRef->gobj();
    const float w = float(get_width()), h = float(get_height());
    // On its way in or out the pill stands lower, by up to its height and its lift, and fades.
    const double p = slide_ ? slide_->value() : 1;
    if (p <= 0.001) return;
    // From 0.999 upwards the pill is drawn in place, so a value above 1 does not lift it.
    const bool sliding = p < 0.999;
    if (sliding) {
        gtk_snapshot_save(snapshot);
        // With a height of 52 and a bottom margin of 28, a presence of 0.25 puts the pill 0.75 *
        // 80 = 60 lower.
        graphene_point_t down = GRAPHENE_POINT_INIT(0, float((1 - p) * (h + get_margin_bottom())));
        gtk_snapshot_translate(snapshot, &down);
        gtk_snapshot_push_opacity(snapshot, std::min(p, 1.0));
    }
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, w, h);
    GskRoundedRect capsule;
    // A radius of half the height gives round ends; the shadows and the content clip share this
    // shape.
    gsk_rounded_rect_init_from_rect(&capsule, &bounds, h / 2);
    const float sr = 42 / 255.f, sg = 30 / 255.f, sb = 51 / 255.f;
    GdkRGBA near{sr, sg, sb, 0.18f}, far{sr, sg, sb, 0.3f};
    gtk_snapshot_append_outset_shadow(snapshot, &capsule, &near, 0, 4, 0, 5);
    gtk_snapshot_append_outset_shadow(snapshot, &capsule, &far, 0, 18, 0, 22);
    // Drawn before the fills, so they cover the part of the glow that lies inside the capsule.
    snapshot_child(*glow_, snapshotRef);
    // The dark material under the plum, both fixed whatever the window's appearance.
    PadDraw::appendRoundedFill(snapshot, bounds, h / 2, StyleColor{0.08, 0.07, 0.10, 0.55});
    // Over the first fill this lets 0.45 * 0.1 = 4.5% of the page show through.
    PadDraw::appendRoundedFill(snapshot, bounds, h / 2, StyleColor{plumR, plumG, plumB, 0.9});
    gtk_snapshot_push_rounded_clip(snapshot, &capsule);
    snapshot_child(content_, snapshotRef);
    if (oldHeadline_) {
        graphene_rect_t at;
        // The picture is placed where the headline stands now, and drawn at its own size so that
        // the old words are not stretched to the new label.
        if (gtk_widget_compute_bounds(GTK_WIDGET(headline_.gobj()), gobj(), &at)) {
            gtk_snapshot_push_opacity(snapshot, std::clamp(1 - fade_->value(), 0.0, 1.0));
            gtk_snapshot_save(snapshot);
            gtk_snapshot_translate(snapshot, &at.origin);
            oldHeadline_->snapshot(snapshotRef, oldHeadline_->get_intrinsic_width(), oldHeadline_->get_intrinsic_height());
            gtk_snapshot_restore(snapshot);
            gtk_snapshot_pop(snapshot);
        }
    }
    // Ends the capsule clip, so the rim is drawn unclipped and on top of the content.
    gtk_snapshot_pop(snapshot);
    snapshot_child(*rim_, snapshotRef);
    if (sliding) {
        gtk_snapshot_pop(snapshot);
        gtk_snapshot_restore(snapshot);
    }
}

}  // namespace morvane
