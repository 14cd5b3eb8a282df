/*
 * Draws one step of a run as a row, and the status line that tells what the agent is doing. Both
 * build their widgets once in the constructor; later updates only change text, style classes and
 * visibility, so a row can be handed another step at any time. A row gets all its state through
 * `set`, and its text accessors read the widgets back instead of keeping a second copy. The status
 * line draws its text normally and then sweeps a bright band over it, asking for new frames only
 * between map and unmap.
 */
#include "MorvaneMac/UI/Agent/Transcript/MorvaneStepRow.h"

#include "MorvaneCore/Chats/MacTranscriptRules.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneKit/Agent/AgentAsks.h"
#include "MorvaneKit/Agent/StepsSummary.h"
#include "MorvaneMac/UI/Agent/Transcript/TranscriptParts.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

using Kind = MacChatStepKind;
using Phase = MacChatStepPhase;

MorvaneStepRow::MorvaneStepRow() : Gtk::Box(Gtk::Orientation::VERTICAL, 4) {
    set_name("agent-step");
    icon_.set_size_request(15, 15);
    icon_.add_css_class("morvane-step-icon");
    header_.append(icon_);
    title_.set_xalign(0);
    title_.set_ellipsize(Pango::EllipsizeMode::END);
    header_.append(title_);
    thoughtLabel_.add_css_class("morvane-step-thought");
    thoughtLabel_.set_ellipsize(Pango::EllipsizeMode::END);
    thought_.set_child(thoughtLabel_);
    thought_.add_css_class("morvane-plain");
    thought_.set_name("morvane-step-thought");
    thought_.signal_clicked().connect([this] {
        // With a `toggleThought` the open state belongs to the caller, and the row changes when
        // the next `set` brings `thoughtOpen`. Without one no update will follow, so the row flips
        // its own flag and shows the text itself.
        if (facts_.toggleThought)
            facts_.toggleThought();
        else {
            ownThoughtOpen_ = !ownThoughtOpen_;
            thoughtText_.set_visible(thoughtIsOpen());
        }
    });
    header_.append(thought_);
    header_.append(notKept_);
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    // Takes all the free width, which pushes the paused mark, spinner and duration to the trailing
    // edge.
    spacer->set_hexpand(true);
    spacer->set_size_request(4, -1);
    header_.append(*spacer);
    auto* dot = Gtk::make_managed<Gtk::Box>();
    dot->add_css_class("morvane-paused-dot");
    dot->set_valign(Gtk::Align::CENTER);
    paused_.append(*dot);
    paused_.append(*transcriptLabel("paused", {"morvane-paused-text"}));
    paused_.add_css_class("morvane-paused");
    paused_.set_valign(Gtk::Align::CENTER);
    paused_.set_name("morvane-step-paused");
    header_.append(paused_);
    spinner_.add_css_class("morvane-spinner");
    spinner_.set_size_request(12, 12);
    header_.append(spinner_);
    duration_.add_css_class("morvane-step-duration");
    header_.append(duration_);
    append(header_);

    detail_.add_css_class("morvane-step-detail");
    detail_.set_xalign(0);
    detail_.set_wrap(true);
    detail_.set_lines(2);
    detail_.set_ellipsize(Pango::EllipsizeMode::END);
    // Lines the detail up with the title: 15 for the icon plus the header's spacing of 9 makes 24.
    detail_.set_margin_start(24);
    append(detail_);
    thoughtText_.set_margin_start(24);
    append(thoughtText_);
}

bool MorvaneStepRow::thoughtIsOpen() const { return facts_.toggleThought ? facts_.thoughtOpen : ownThoughtOpen_; }

void MorvaneStepRow::set(Facts facts) {
    // Stored first, because the rest reads `facts_.step` by reference and the parameter is
    // empty-handed after the move.
    facts_ = std::move(facts);
    const auto& step = facts_.step;
    // A step held for the user's approval did nothing yet: it has a mark of its own.
    const bool held = step.phase == Phase::failed && AgentAsks::isHeld(step.detail);
    // A held step also arrives in the failed phase, so it is taken out here; otherwise it would
    // get the failure symbol and its detail line.
    const bool failed = step.phase == Phase::failed && !held;
    PadDraw::setSymbol(icon_, held ? "hand.raised.fill" : failed ? "xmark.circle" : step.icon, 12);
    // Rows are reused, so the marks of the previous state go before one is added.
    for (const char* c : {"live", "failed", "held"}) icon_.remove_css_class(c);
    icon_.set_tooltip_text(held ? std::string(BrowserTools::heldForUser) : std::string());
    icon_.set_name(held ? "morvane-step-held" : "");
    if (held)
        icon_.add_css_class("held");
    else if (failed)
        icon_.add_css_class("failed");
    else if (facts_.live)
        icon_.add_css_class("live");

    // A thought is a button that can be opened, the other kinds are a plain label; exactly one of
    // the two shows.
    title_.set_visible(step.kind != Kind::thought);
    thought_.set_visible(step.kind == Kind::thought);
    for (const char* c : {"morvane-step-title", "morvane-step-note", "live"}) title_.remove_css_class(c);
    if (step.kind == Kind::tool) {
        title_.set_text(step.title);
        title_.add_css_class("morvane-step-title");
        if (facts_.live) title_.add_css_class("live");
        // Undoes the wrapping and the three-line limit that a note leaves on the label when the
        // same row showed one before.
        title_.set_wrap(false);
        title_.set_lines(-1);
    } else if (step.kind == Kind::note) {
        title_.set_text(step.text);
        title_.add_css_class("morvane-step-note");
        title_.set_wrap(true);
        title_.set_lines(3);
        keepNarrowestCheap(title_);
    } else {
        thoughtLabel_.set_text(step.phase == Phase::running ? "Thinking" : step.title);
    }

    // The screenshot's case is asked only when a context is given, and once per update.
    std::optional<MobileAgentShots::Case> shotCase;
    if (step.isShot() && facts_.shots) shotCase = facts_.shots->agent->shotCase(step, facts_.shots->chat);
    // An empty optional equals no case, so a step without a picture or a context hides the tag
    // too.
    notKept_.set_visible(shotCase == MobileAgentShots::Case::notKept);

    paused_.set_visible(facts_.live && facts_.paused);
    const bool spin = facts_.live && !facts_.paused;
    spinner_.set_visible(spin);
    spinner_.set_spinning(spin);
    // A duration needs a known end. A step that started at second 3 and whose `end` is second 8 is
    // timed over 5 seconds; a note is never timed.
    const bool timed = !facts_.live && facts_.end && step.kind != Kind::note;
    duration_.set_visible(timed);
    if (timed) duration_.set_text(MacAgent::Turn::stepSeconds(secondsBetween(step.startedAt, *facts_.end)));

    // The detail line is for tools that really failed. A held step keeps its explanation in the
    // icon's tooltip.
    detail_.set_visible(step.kind == Kind::tool && failed && !step.detail.empty());
    // A refusal is told to the model as an instruction; the row says what the user did.
    detail_.set_text(AgentAsks::userWords(step.detail).value_or(step.detail));
    keepNarrowestCheap(detail_);
    thoughtText_.set_visible(step.kind == Kind::thought && thoughtIsOpen());
    thoughtText_.setText(step.text);

    const bool picture = shotCase == MobileAgentShots::Case::taking || shotCase == MobileAgentShots::Case::shown;
    // Made on first need, since few kinds of step have a picture, and kept afterwards: it is
    // hidden, not removed, when the case changes.
    if (picture && !thumbnail_) {
        thumbnail_ = Gtk::make_managed<MorvaneShotThumbnail>();
        thumbnail_->set_margin_top(2);
        thumbnail_->set_margin_start(24);
        append(*thumbnail_);
    }
    if (thumbnail_) {
        thumbnail_->set_visible(picture);
        // Both dereferences hold here: `picture` is true only with a case, and a case is asked
        // only when `shots` is set.
        if (picture) thumbnail_->set(*facts_.shots, step, *shotCase);
    }
}

std::string MorvaneStepRow::labelText() const {
    return facts_.step.kind == Kind::thought ? std::string(thoughtLabel_.get_text()) : std::string(title_.get_text());
}

std::string MorvaneStepRow::trailingText() const {
    // The visible widget decides, in this order; paused and spinner exclude each other because
    // `set` shows the spinner only when not paused.
    if (paused_.get_visible()) return "paused";
    if (spinner_.get_visible()) return "spinner";
    return duration_.get_visible() ? std::string(duration_.get_text()) : std::string();
}

// ----- Status line

// The status text with a band of light sweeping its glyphs, in phase with the clock. It
// draws every frame only while it is on screen.
class MorvaneStatusLine::Shine : public Gtk::Widget {
public:
    Shine() : Glib::ObjectBase("MorvaneStatusShine") {
        label_.add_css_class("morvane-status-text");
        label_.set_single_line_mode(true);
        label_.set_ellipsize(Pango::EllipsizeMode::END);
        label_.set_xalign(0);
        label_.set_parent(*this);
        // The label is parented by hand, so it must be unparented by hand before this widget goes
        // away. Both the destroy signal and the destructor ask for it, and the parent check in
        // `release` makes the second call do nothing.
        signal_destroy().connect([this] { release(); });
    }
    ~Shine() override { release(); }
    void release() {
        if (label_.get_parent() == this) label_.unparent();
    }
    Gtk::Label& label() { return label_; }
    bool animating() const { return tick_ != 0; }

protected:
    void measure_vfunc(Gtk::Orientation o, int forSize, int& minimum, int& natural, int& mb, int& nb) const override {
        label_.measure(o, forSize, minimum, natural, mb, nb);
    }
    void size_allocate_vfunc(int width, int height, int baseline) override {
        label_.size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
    }
    void on_map() override {
        Gtk::Widget::on_map();
        // The callback lives from map to unmap, and its id doubles as the answer of `animating`;
        // returning true keeps it running.
        tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
            queue_draw();
            return true;
        });
    }
    void on_unmap() override {
        if (tick_) remove_tick_callback(tick_);
        tick_ = 0;
        Gtk::Widget::on_unmap();
    }
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
        snapshot_child(label_, snapshot);
        int lw = 0, lh = 0;
        auto layout = label_.get_layout();
        layout->get_pixel_size(lw, lh);
        // The band travels over the text's own width, capped at the widget's when the label is
        // narrower.
        const double w = std::min(lw, get_width());
        // The position comes from the clock and not from a counter, so a late or skipped frame
        // leaves the band where it should be.
        const double offset = MacTranscriptRules::shineOffset(secondsSinceReferenceDate(std::chrono::system_clock::now()), w);
        int ox = 0, oy = 0;
        // Where the label places its layout; without it the white copy would not lie on the glyphs
        // already drawn.
        label_.get_layout_offsets(ox, oy);
        // The band lights only the glyphs: the text is drawn again in white through thin
        // slices whose opacity rises to 0.7 at the band's middle.
        constexpr int slices = 10;
        for (int i = 0; i < slices; ++i) {
            // Measured at the slice's middle: slice 0 has u = 0.05 and opacity 0.07, slices 4 and
            // 5 reach 0.63, and slice 9 is back at 0.07.
            const double u = (i + 0.5) / slices;
            const double alpha = 0.7 * (1 - std::abs(2 * u - 1));
            // The band is 40 wide, so each slice is 4: slice 3 covers offset + 12 to offset + 16.
            graphene_rect_t slice = GRAPHENE_RECT_INIT(float(offset + 40.0 * i / slices), 0, 40.0f / slices, float(get_height()));
            gtk_snapshot_push_clip(snapshot->gobj(), &slice);
            graphene_point_t at = GRAPHENE_POINT_INIT(float(ox), float(oy));
            // The move to the layout's place is undone by the restore, so the next slice's clip
            // starts again from the widget's own origin. Clip and save must be closed in reverse
            // order.
            gtk_snapshot_save(snapshot->gobj());
            gtk_snapshot_translate(snapshot->gobj(), &at);
            GdkRGBA white{1, 1, 1, float(alpha)};
            gtk_snapshot_append_layout(snapshot->gobj(), layout->gobj(), &white);
            gtk_snapshot_restore(snapshot->gobj());
            gtk_snapshot_pop(snapshot->gobj());
        }
    }

private:
    Gtk::Label label_;
    guint tick_ = 0;
};

MorvaneStatusLine::MorvaneStatusLine() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8) {
    PadDraw::identify(*this, "morvane-status");
    orb_ = Gtk::make_managed<MorvaneOrb>(14, false, true);
    orb_->set_valign(Gtk::Align::CENTER);
    append(*orb_);
    shine_ = Gtk::make_managed<Shine>();
    shine_->set_hexpand(true);
    append(*shine_);
}

void MorvaneStatusLine::setText(const std::string& text) {
    // The visible text and the widget's label are set together so they never disagree.
    shine_->label().set_text(text);
    PadDraw::label(*this, text);
}

std::string MorvaneStatusLine::text() const { return shine_->label().get_text(); }

bool MorvaneStatusLine::animating() const { return shine_->animating(); }

}  // namespace morvane
