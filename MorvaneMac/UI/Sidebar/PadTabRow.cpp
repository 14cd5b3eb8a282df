/*
 * Builds one row of the tab list from a fixed set of inputs and keeps its trailing buttons in step
 * with the pointer. The constructor takes over the inputs, lays out icon, text and controls from
 * left to right, and connects the event handlers. After that hover is the one thing that changes:
 * the motion controller calls setHovering(), which calls updateControls(), the single place that
 * shows or hides Reopen, pin and close. A new title, status or selection needs a new row.
 */
#include "MorvaneMac/UI/Sidebar/PadTabRow.h"

#include "MorvaneCore/Style/MorvaneStyle.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {

// The rainbow frame around the icon of a tab an agent works in.
class AgentRing : public Gtk::Widget {
public:
    // The ring is 22 points wide and the icon drawn over it 18, so (22 - 18) / 2 = 2 points of
    // rainbow stay visible on each side.
    AgentRing() { set_size_request(22, 22); }

protected:
    // Fills the whole rounded square, not an outline; the icon laid on top hides the middle. The
    // pushed clip must be popped before returning, or the snapshot is left unbalanced.
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef) override {
        GtkSnapshot* snapshot = snapshotRef->gobj();
        graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, 22, 22);
        GskRoundedRect rounded;
        gsk_rounded_rect_init_from_rect(&rounded, &bounds, 7);
        gtk_snapshot_push_rounded_clip(snapshot, &rounded);
        PadDraw::appendConic(snapshot, bounds, PadShell::rainbow, -90);
        gtk_snapshot_pop(snapshot);
    }
};

// Returns a managed widget that belongs to nobody until the caller adds it to a container. The
// icon is centred in both cases, and the ring is wrapped around it just for a tab with an agent
// status.
Gtk::Widget* favicon(const PadTabRow::Inputs& in) {
    Gtk::Widget* base;
    if (in.icon) {
        auto* image = Gtk::make_managed<Gtk::Image>(in.icon);
        image->set_pixel_size(18);
        image->set_overflow(Gtk::Overflow::HIDDEN);
        image->add_css_class("pad-favicon");
        base = image;
    } else {
        auto* globe = PadDraw::symbolImage("globe", 13);
        globe->add_css_class("pad-ink-55");
        auto* square = Gtk::make_managed<Gtk::Box>();
        square->set_size_request(18, 18);
        square->add_css_class("pad-favicon-blank");
        globe->set_halign(Gtk::Align::CENTER);
        globe->set_valign(Gtk::Align::CENTER);
        square->set_hexpand(false);
        square->set_halign(Gtk::Align::CENTER);
        // With a single child, homogeneous gives the globe the full 18 points to be centred in.
        // Otherwise it would get its natural width at the start of the box and the alignment would
        // have no room to act.
        square->set_homogeneous(true);
        square->append(*globe);
        base = square;
    }
    base->set_halign(Gtk::Align::CENTER);
    base->set_valign(Gtk::Align::CENTER);
    if (!in.agentStatus) return base;
    // An overlay takes its size from its main child, so the ring goes in as the child and the icon
    // as the layer above it.
    auto* ring = Gtk::make_managed<Gtk::Overlay>();
    ring->set_child(*Gtk::make_managed<AgentRing>());
    ring->add_overlay(*base);
    return ring;
}

}  // namespace

PadTabRow::PadTabRow(Inputs inputs) : Gtk::Box(Gtk::Orientation::HORIZONTAL, 9), inputs_(std::move(inputs)) {
    // From here on inputs_ must be read: the parameter has been moved from.
    PadDraw::identify(*this, "pad-tab-row", inputs_.tab.displayTitle().c_str());
    add_css_class("pad-tab-row");
    if (inputs_.selected) {
        add_css_class("selected");
        // The CSS class changes just the look; this tells assistive technology that the row is
        // selected. The -1 ends the variadic list.
        gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_SELECTED, TRUE, -1);
    }
    if (inputs_.agentStatus) add_css_class("agent");
    // Uses the same condition as rowHeight(), which gives 46 with a second line and 36 without.
    // The two must change together.
    if (inputs_.agentStatus || inputs_.doneNote) add_css_class("tall");
    set_size_request(-1, rowHeight());

    append(*favicon(inputs_));

    auto* block = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    block->set_valign(Gtk::Align::CENTER);
    title_.set_text(inputs_.tab.displayTitle());
    title_.set_xalign(0);
    title_.set_ellipsize(Pango::EllipsizeMode::END);
    title_.set_single_line_mode(true);
    title_.add_css_class("pad-title");
    title_.set_name("pad-tab-title");
    // Tabs without a live page look dimmer.
    title_.set_opacity(inputs_.loaded || inputs_.selected ? 1 : 0.85);
    block->append(title_);
    if (inputs_.agentStatus || inputs_.doneNote) {
        // When both texts are present the agent's status wins, and the done note is not shown.
        secondLine_.set_text(inputs_.agentStatus ? *inputs_.agentStatus : *inputs_.doneNote);
        secondLine_.set_xalign(0);
        secondLine_.set_ellipsize(Pango::EllipsizeMode::END);
        secondLine_.add_css_class("pad-second-line");
        if (inputs_.agentStatus) {
            secondLine_.add_css_class("pad-violet");
            PadDraw::label(secondLine_, "Agent working: " + *inputs_.agentStatus);
        } else {
            secondLine_.add_css_class("pad-done");
            secondLine_.set_name("pad-agent-done");
        }
        block->append(secondLine_);
    }
    block->set_hexpand(true);
    append(*block);

    reopen_.set_label("Reopen");
    reopen_.add_css_class("pad-plain");
    reopen_.add_css_class("pad-reopen");
    reopen_.add_css_class("pad-violet");
    reopen_.set_name("pad-agent-reopen");
    reopen_.set_valign(Gtk::Align::CENTER);
    // The row calls its own copy of the callback. An empty std::function would throw when called,
    // hence the test.
    reopen_.signal_clicked().connect([this] { if (inputs_.reopen) inputs_.reopen(); });
    append(reopen_);

    PadDraw::setSymbol(pin_, "pin.fill", 10);
    pin_.add_css_class("pad-ink-30");
    append(pin_);

    close_.set_child(*PadDraw::symbolImage("xmark", 11));
    close_.set_size_request(22, 22);
    close_.add_css_class("pad-plain");
    close_.add_css_class("pad-ink-45");
    close_.set_valign(Gtk::Align::CENTER);
    PadDraw::label(close_, "Close Tab");
    close_.set_tooltip_text("Close Tab");
    close_.signal_clicked().connect([this] { if (inputs_.close) inputs_.close(); });
    append(close_);

    auto motion = Gtk::EventControllerMotion::create();
    // Enter and leave cover the row with its children, so moving from the title onto the close
    // button does not end the hover and hide that button.
    motion->signal_enter().connect([this](double, double) { setHovering(true); });
    motion->signal_leave().connect([this] { setHovering(false); });
    add_controller(motion);
    // A click anywhere outside the buttons selects; the buttons claim their own clicks.
    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    click->signal_released().connect([this, click = click.get()](int, double x, double y) {
        // pick() gives the deepest widget at the point, such as the image inside the close button,
        // so the walk goes up through the parents until it meets a button or the row itself.
        auto* hit = pick(x, y);
        for (auto* w = hit; w && w != this; w = w->get_parent())
            if (dynamic_cast<Gtk::Button*>(w)) return;
        if (inputs_.select) inputs_.select();
    });
    add_controller(click);
    // Widgets start out visible, so without this call a new row would show Reopen, pin and close
    // together until the first hover.
    updateControls();
}

void PadTabRow::setHovering(bool hovering) {
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    updateControls();
}

// Pin and close never show together. A kept, unselected row shows the pin; under the pointer
// showClose turns true, the pin goes and close takes its place. A selected row has close all the
// time.
void PadTabRow::updateControls() {
    bool showClose = inputs_.selected || hovering_;
    // Reopen stays under the pointer: a button that hides when reached cannot be pressed.
    reopen_.set_visible(bool(inputs_.reopen));
    pin_.set_visible(inputs_.kept && !showClose);
    close_.set_visible(showClose);
}

}  // namespace morvane
