/*
 * Runs two bars that drop in over an artifact: one takes a request about the selected part and
 * then shows the run's status, the other offers to undo or keep the agent's last change. update()
 * reads the session, the host's run status and the made files, decides which bar is due and passes
 * that to present(), which only sets a spring's target. Each spring step queues an allocation, and
 * size_allocate_vfunc turns the spring's value into height and opacity. send() and close() change
 * the request state and then call update() themselves.
 */
#include "MorvaneMac/UI/Artifact/PadArtifactFloats.h"

#include <algorithm>

#include "MorvaneCore/MadeFiles/MobileArtifactBar.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {
// The floats come and go on this spring.
constexpr Spring::Parameters floatSpring{0.22, 0.85};
}  // namespace

// A selected part wins whatever the kind. With none, a page that is not picking also goes to
// session.ask(), while a page already picking stops picking and returns false, which makes the key
// a toggle. Any other kind just has picking cleared.
bool PadArtifactKeys::ask(PadArtifactSession& session) {
    if (!session.isEditable()) return false;
    if (session.selection.peek()) {
        session.ask();
        return true;
    }
    if (session.kind == ArtifactKind::page) {
        if (!session.isPicking.peek()) {
            session.ask();
            return true;
        }
        session.isPicking = false;
        return false;
    }
    session.isPicking = false;
    return false;
}

PadArtifactFloats::PadArtifactFloats(std::shared_ptr<PadArtifactSession> session, UUID chat, ArtifactHost& host)
    : Glib::ObjectBase("PadArtifactFloats"), Gtk::Box(Gtk::Orientation::VERTICAL, 10), session_(std::move(session)), chat_(chat), host_(host) {
    set_name("pad-artifact-floats");
    set_valign(Gtk::Align::START);
    set_halign(Gtk::Align::CENTER);
    set_margin_top(14);
    set_margin_start(24);
    set_margin_end(24);

    askBox_.set_name("pad-artifact-ask");
    askBox_.add_css_class("pad-artifact-ask");
    askBox_.set_size_request(520, 42);
    chip_.set_name("pad-artifact-ask-chip");
    chip_.add_css_class("pad-artifact-ask-chip");
    field_.set_name("pad-artifact-ask-field");
    field_.set_placeholder_text(std::string(ArtifactAsk::placeholder));
    field_.set_hexpand(true);
    // Enter prefers the part already asked about over the live selection. While a request is out,
    // send() returns at its first check, so pressing Enter again sends nothing twice.
    field_.signal_activate().connect([this] {
        if (auto part = asked_ ? asked_ : session_->selection.peek()) send(*part);
    });
    auto escape = Gtk::EventControllerKey::create();
    // Returning true ends the key's handling here, so Escape closes the ask bar and goes no
    // further; other keys return false and reach the field as usual.
    escape->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            if (keyval != GDK_KEY_Escape) return false;
            close();
            return true;
        },
        false);
    field_.add_controller(escape);
    field_.signal_changed().connect([this] { sendButton_.set_sensitive(!Text::trimmingWhitespace(field_.get_text().raw()).empty()); });
    sendButton_.set_name("pad-artifact-ask-send");
    sendButton_.set_icon_name("go-up-symbolic");
    PadDraw::label(sendButton_, "Send");
    sendButton_.set_sensitive(false);
    sendButton_.signal_clicked().connect([this] {
        if (auto part = session_->selection.peek()) send(*part);
    });
    status_.set_name("pad-artifact-ask-status");
    status_.set_hexpand(true);
    status_.set_xalign(0);
    askBox_.append(chip_);
    askBox_.append(field_);
    askBox_.append(sendButton_);
    askBox_.append(status_);
    askBox_.append(spinner_);
    append(askBox_);

    changeBox_.set_name("pad-artifact-change");
    changeBox_.add_css_class("pad-artifact-change");
    changeLabel_.set_name("pad-artifact-change-label");
    undo_.set_label("Undo");
    undo_.set_name("pad-artifact-change-undo");
    undo_.signal_clicked().connect([this] { session_->undoAgentChange(); });
    keep_.set_label("Keep");
    keep_.set_name("pad-artifact-change-keep");
    // Keeping is nothing more than clearing the recorded change: with it empty, update() works out
    // showChange as false and the bar slides away.
    keep_.signal_clicked().connect([this] { session_->change = std::nullopt; });
    changeBox_.append(changeLabel_);
    changeBox_.append(undo_);
    changeBox_.append(keep_);
    append(changeBox_);

    // Both bars start hidden with their springs at 0. The callback reaches its animator through
    // the address of the owning member, because the animator is still being built when the lambda
    // is made.
    for (auto [box, presence] : {std::pair{&askBox_, &askIn_}, std::pair{&changeBox_, &changeIn_}}) {
        box->set_visible(false);
        *presence = std::make_unique<PadSpringAnimator>(*this, 0.0, [this, box = box, presence = presence] {
            // Out of sight, it leaves.
            if ((*presence)->value() <= 0.001 && (*presence)->target() == 0) box->set_visible(false);
            // The spring's value only shows through size_allocate_vfunc, so every step has to ask
            // for a new allocation or the bar would stand still.
            queue_allocate();
        });
    }
    // Set up last: update() dereferences askIn_ and changeIn_, so both springs must exist before
    // it can run.
    watch_ = observeUpdates([this] { update(); });
}

// One request at a time: asked_ stays set until close() or a fresh opening clears it. It is set
// only after the host accepts, so a refused request leaves the field and its text as they were.
void PadArtifactFloats::send(const ArtifactSelection& selection) {
    if (asked_) return;
    if (!host_.askAboutArtifact(chat_, session_->fileID, selection, field_.get_text())) return;
    asked_ = selection;
    // The run may not have started when the host accepts. sawRun_ remembers whether one has been
    // seen, so that an empty status right after sending is not taken for the end of the run.
    sawRun_ = host_.runStatus(chat_).has_value();
    update();
}

void PadArtifactFloats::close() {
    session_->isAsking = false;
    asked_.reset();
    sawRun_ = false;
    field_.set_text("");
    update();
}

void PadArtifactFloats::update() {
    bool asking = session_->isAsking();
    const auto& selection = session_->selection();
    const auto& change = session_->change();
    auto run = host_.runStatus(chat_);
    // The revision read that follows drops its value: the read itself is what ties this observed
    // function to changes in the made files.
    auto files = host_.madeFiles();
    (void)files->revision();

    if (asking && !wasAsking_) {
        // Opening afresh: an empty request and the focus in the field.
        asked_.reset();
        sawRun_ = false;
        field_.set_text("");
        // The focus waits for an idle turn because the bar and the field are made visible further
        // down in this pass, and a hidden field can't take it. The weak pointer skips the call if
        // the floats are gone by then.
        Glib::signal_idle().connect_once([this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) field_.grab_focus();
        });
    }
    wasAsking_ = asking;
    // A request ends when a run was seen and is now gone, or when a change unlike the last one
    // arrives. For example, no status after sending leaves sawRun_ false and the bar stays; a
    // status sets it to true; the next empty status closes the bar.
    if (asked_) {
        if (run) sawRun_ = true;
        bool newChange = change && change != lastChange_;
        if ((!run && sawRun_) || newChange) {
            lastChange_ = change;
            // Closing is put off to an idle turn because close() writes isAsking, which this pass
            // has read, and calls update() again.
            Glib::signal_idle().connect_once([this, alive = std::weak_ptr<bool>(alive_)] {
                if (!alive.expired()) close();
            });
        }
    }
    // Kept up to date even when nothing is asked, so a change that was already there when a
    // request goes out doesn't count as new and close the bar.
    lastChange_ = change;

    // Once sent, the bar holds on to the part asked about, even if the selection moves or is
    // cleared during the run.
    auto part = asked_ ? asked_ : selection;
    bool showAsk = asking && part.has_value();
    askShown_ = showAsk;
    present(askBox_, *askIn_, showAsk);
    if (showAsk) {
        bool typing = !asked_;
        chip_.set_text(ArtifactAsk::chip(part->label));
        chip_.set_visible(typing);
        field_.set_visible(typing);
        sendButton_.set_visible(typing);
        status_.set_visible(!typing);
        spinner_.set_visible(!typing);
        if (!typing) {
            status_.set_text(run.value_or("Sending"));
            spinner_.start();
        } else {
            spinner_.stop();
        }
    }
    // The two bars are never due together: a change that arrives while the ask bar is up waits
    // until that bar closes.
    bool showChange = !showAsk && change.has_value();
    changeShown_ = showChange;
    present(changeBox_, *changeIn_, showChange);
    if (showChange) {
        auto index = files->files(chat_);
        const MadeFile* file = index.file(change->fileID);
        // A file no longer in the index counts as not undoable. The label then names the version
        // the change started from and Undo is hidden, while Keep stays to dismiss the bar.
        bool undoable = file && ArtifactBar::changeIsUndoable(*change, *file);
        changeLabel_.set_text(undoable ? "Morvane changed this" : "Changed since " + ArtifactBar::pill(change->from));
        undo_.set_visible(undoable);
    }
}

// Showing must come before the animation, since a hidden box gets no allocation to slide. Hiding
// is left to the spring's callback, or the box would vanish before it had slid out.
void PadArtifactFloats::present(Gtk::Widget& box, PadSpringAnimator& presence, bool shown) {
    if (shown) box.set_visible(true);
    presence.animate(shown ? 1 : 0, floatSpring);
}

double PadArtifactFloats::askPresence() const { return askIn_ ? askIn_->value() : 0; }
double PadArtifactFloats::changePresence() const { return changeIn_ ? changeIn_->value() : 0; }

void PadArtifactFloats::size_allocate_vfunc(int width, int height, int baseline) {
    // The base class first puts each box at its resting place, which get_allocation() reads back
    // below; the offset is measured from there, so it doesn't add up from step to step.
    Gtk::Box::size_allocate_vfunc(width, height, baseline);
    // A float on its way stands higher, by its height and the gap above it, and fades.
    for (auto [box, presence] : {std::pair{&askBox_, askIn_.get()}, std::pair{&changeBox_, changeIn_.get()}}) {
        if (!presence || !box->get_visible()) continue;
        // The clamp keeps a spring that overshoots from pushing the box below its place. With p =
        // 0.5, a box 42 high and a top margin of 14, the box stands 0.5 * 56 = 28 higher at half
        // opacity.
        const double p = std::clamp(presence->value(), 0.0, 1.0);
        box->set_opacity(p);
        if (p >= 0.999) continue;
        const auto at = box->get_allocation();
        graphene_point_t moved = GRAPHENE_POINT_INIT(float(at.get_x()), float(at.get_y() - (1 - p) * (at.get_height() + get_margin_top())));
        gtk_widget_allocate(GTK_WIDGET(box->gobj()), at.get_width(), at.get_height(), -1, gsk_transform_translate(nullptr, &moved));
    }
}

}  // namespace morvane
