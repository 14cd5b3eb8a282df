#include "MorvaneMac/UI/Sidebar/MacAgentGroupView.h"

#include <cmath>

#include <fmt/format.h>

#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/PadLook/PadRainbowRing.h"
#include "MorvaneMac/UI/Sidebar/PadTabRow.h"

namespace morvane {

namespace {

using RowState = MacAgentGroup::RowState;

StyleColor ink(bool dark, double opacity = 1) { return dark ? StyleColor::white(opacity) : StyleColor{42 / 255.0, 30 / 255.0, 51 / 255.0, opacity}; }
StyleColor accent(bool dark) { return dark ? StyleColor{0.72, 0.61, 1.0, 1} : StyleColor{122 / 255.0, 79 / 255.0, 214 / 255.0, 1}; }
StyleColor green() { return StyleColor{0.2, 0.62, 0.45, 1}; }

void paint(Gtk::Label& label, double size, PangoWeight weight, const StyleColor& colour) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_size_new_absolute(int(size * PANGO_SCALE)));
    pango_attr_list_insert(attrs, pango_attr_weight_new(weight));
    auto c = [](double v) { return guint16(std::lround(v * 65535)); };
    pango_attr_list_insert(attrs, pango_attr_foreground_new(c(colour.r), c(colour.g), c(colour.b)));
    pango_attr_list_insert(attrs, pango_attr_foreground_alpha_new(c(colour.a)));
    gtk_label_set_attributes(label.gobj(), attrs);
    pango_attr_list_unref(attrs);
}

// A symbol drawn in one colour in a square.
class Symbol : public Gtk::Widget {
public:
    Symbol(std::string symbol, double size, StyleColor colour) : symbol_(std::move(symbol)), size_(size), colour_(colour) {
        set_can_target(false);
    }

protected:
    void measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& mb, int& nb) const override {
        minimum = natural = int(std::ceil(size_));
        mb = nb = -1;
    }
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
        PadDraw::appendSymbol(snapshot->gobj(), *this, symbol_, size_, colour_);
    }

private:
    std::string symbol_;
    double size_;
    StyleColor colour_;
};

// A filled circle, centred in its square.
class Dot : public Gtk::Widget {
public:
    Dot(double size, StyleColor colour) : size_(size), colour_(colour) { set_can_target(false); }

protected:
    void measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& mb, int& nb) const override {
        minimum = natural = int(std::ceil(size_));
        mb = nb = -1;
    }
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
        const float s = float(size_);
        PadDraw::appendRoundedFill(snapshot->gobj(), GRAPHENE_RECT_INIT(0, 0, s, s), s / 2, colour_);
    }

private:
    double size_;
    StyleColor colour_;
};

Gtk::Widget* centred(Gtk::Widget* content, int side) {
    auto* box = Gtk::make_managed<Gtk::Box>();
    box->set_size_request(side, side);
    content->set_halign(Gtk::Align::CENTER);
    content->set_valign(Gtk::Align::CENTER);
    content->set_hexpand(true);
    box->append(*content);
    return box;
}

// A two-item menu at a point of a row: keep or stop keeping, and close.
void presentRowMenu(Gtk::Widget& row, double x, double y, const std::string& keep, std::function<void()> toggleKeep,
                    std::function<void()> close) {
    auto* popover = Gtk::make_managed<Gtk::Popover>();
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    auto item = [&](const std::string& title, const char* symbol, std::function<void()> action, bool destructive) {
        auto* button = Gtk::make_managed<Gtk::Button>();
        auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        content->append(*PadDraw::symbolImage(symbol, 14));
        content->append(*Gtk::make_managed<Gtk::Label>(title));
        button->set_child(*content);
        button->set_has_frame(false);
        if (destructive) button->add_css_class("destructive-action");
        button->signal_clicked().connect([popover, action = std::move(action)] {
            popover->popdown();
            action();
        });
        list->append(*button);
    };
    item(keep, keep == "Don't Keep" ? "pin.slash" : "pin", std::move(toggleKeep), false);
    item("Close Tab", "xmark", std::move(close), true);
    popover->set_child(*list);
    popover->set_parent(row);
    popover->set_has_arrow(false);
    Gdk::Rectangle at(int(x), int(y), 1, 1);
    popover->set_pointing_to(at);
    popover->signal_closed().connect([popover] { Glib::signal_idle().connect_once([popover] { popover->unparent(); }); });
    popover->popup();
}

}  // namespace

std::string MacAgentGroupRow::value(RowState state) {
    switch (state) {
    case RowState::waiting: return "Opened";
    case RowState::working: return "Agent working";
    case RowState::done: return "Done";
    case RowState::kept: return "Kept";
    }
    return "";
}

std::string MacAgentGroupRow::keepTitle(RowState state) { return state == RowState::kept ? "Don't Keep" : "Keep After Task"; }

MacAgentGroupRow::MacAgentGroupRow(MacTab tab, RowState state, bool selected, Glib::RefPtr<Gdk::Paintable> icon, bool dark,
                                   std::function<void()> select, std::function<void()> toggleKeep, std::function<void()> close)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 9), tab_(std::move(tab)), state_(state), selected_(selected), dark_(dark),
      select_(std::move(select)), toggleKeep_(std::move(toggleKeep)), close_(std::move(close)) {
    set_name("pad-agent-group-tab");
    add_css_class("pad-agent-group-row");
    if (selected_) add_css_class("selected");
    set_size_request(-1, 30);
    set_margin_start(0);
    set_margin_end(0);

    Gtk::Widget* favicon = nullptr;
    if (icon) {
        auto* picture = Gtk::make_managed<Gtk::Picture>(icon);
        picture->set_can_shrink(true);
        picture->set_size_request(15, 15);
        picture->set_overflow(Gtk::Overflow::HIDDEN);
        favicon = picture;
    } else {
        favicon = centred(Gtk::make_managed<Symbol>("globe", 11, ink(dark_, 0.55)), 15);
    }
    favicon->set_margin_start(9);
    favicon->set_valign(Gtk::Align::CENTER);
    append(*favicon);

    auto* title = Gtk::make_managed<Gtk::Label>(tab_.displayTitle());
    title->set_xalign(0);
    title->set_single_line_mode(true);
    title->set_ellipsize(Pango::EllipsizeMode::END);
    title->set_hexpand(true);
    paint(*title, 12.5, selected_ ? PANGO_WEIGHT_SEMIBOLD : PANGO_WEIGHT_MEDIUM,
          ink(dark_, selected_ ? 1 : (dark_ ? 0.86 : 0.82)));
    append(*title);

    accessoryBox_.set_size_request(22, 22);
    accessoryBox_.set_margin_end(6);
    accessoryBox_.set_valign(Gtk::Align::CENTER);
    append(accessoryBox_);
    updateAccessory();

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { setHovering(true); });
    motion->signal_leave().connect([this] { setHovering(false); });
    add_controller(motion);
    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    click->signal_released().connect([this](int, double, double) {
        if (select_) select_();
    });
    add_controller(click);
    auto menu = Gtk::GestureClick::create();
    menu->set_button(GDK_BUTTON_SECONDARY);
    menu->signal_pressed().connect([this](int, double x, double y) { presentRowMenu(*this, x, y, keepTitle(state_), toggleKeep_, close_); });
    add_controller(menu);

    PadDraw::label(*this, tab_.displayTitle());
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, value(state_).c_str(), -1);
}

void MacAgentGroupRow::setHovering(bool hovering) {
    if (hovering == hovering_) return;
    hovering_ = hovering;
    if (hovering_) add_css_class("hover");
    else remove_css_class("hover");
    updateAccessory();
}

void MacAgentGroupRow::updateAccessory() {
    std::string wanted;
    if (state_ == RowState::kept) wanted = "pin.fill";
    else if (hovering_ || selected_) wanted = "pin";
    else wanted = state_ == RowState::waiting ? "waiting" : state_ == RowState::working ? "working" : "done";
    if (wanted == accessory_) return;
    accessory_ = wanted;
    while (auto* child = accessoryBox_.get_first_child()) accessoryBox_.remove(*child);
    if (wanted == "pin.fill" || wanted == "pin") {
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->set_has_frame(false);
        button->add_css_class("pad-plain");
        button->set_size_request(22, 22);
        button->set_child(*Gtk::make_managed<Symbol>(wanted, 11, wanted == "pin.fill" ? accent(dark_) : ink(dark_, 0.4)));
        button->set_tooltip_text(state_ == RowState::kept ? "Don't Keep (Ctrl+D)" : "Keep After Task (Ctrl+D)");
        PadDraw::identify(*button, "pad-agent-keep", keepTitle(state_).c_str());
        button->signal_clicked().connect([this] {
            if (toggleKeep_) toggleKeep_();
        });
        accessoryBox_.append(*button);
        return;
    }
    Gtk::Widget* mark = nullptr;
    if (wanted == "waiting") mark = Gtk::make_managed<Dot>(5, accent(dark_));
    else if (wanted == "working") {
        auto* spinner = Gtk::make_managed<Gtk::Spinner>();
        spinner->set_size_request(12, 12);
        spinner->start();
        mark = spinner;
    } else mark = Gtk::make_managed<Symbol>("checkmark", 11, green());
    accessoryBox_.append(*centred(mark, 22));
}

MacAgentGroupView::MacAgentGroupView(Inputs inputs) : inputs_(std::move(inputs)) {
    set_name("pad-agent-group");
    add_css_class("pad-agent-group");
    auto& browser = *inputs_.browser;
    const bool dark = inputs_.dark;
    std::weak_ptr<MacBrowser> weak = inputs_.browser;

    auto* inner = &column_;
    // The home row: the one given, or the standard tab row with the run's agent line.
    if (inputs_.homeRow) {
        inner->append(*inputs_.homeRow);
    } else {
        PadTabRow::Inputs in;
        in.tab = inputs_.home;
        in.selected = browser.tabs().selected() == inputs_.home.id;
        in.loaded = browser.pages().contains(inputs_.home.id);
        in.agentStatus = MacAgentRuns::agentLine(inputs_.status);
        in.icon = browser.icon(inputs_.home);
        in.darkTheme = dark;
        in.select = [weak, id = inputs_.home.id] { if (auto b = weak.lock()) b->select(id); };
        in.close = [weak, id = inputs_.home.id] { if (auto b = weak.lock()) b->close(id); };
        auto* row = Gtk::make_managed<PadTabRow>(std::move(in));
        if (inputs_.homeMenu) {
            auto click = Gtk::GestureClick::create();
            click->set_button(GDK_BUTTON_SECONDARY);
            click->signal_pressed().connect([row, menu = inputs_.homeMenu](int, double x, double y) { menu(*row, x, y); });
            row->add_controller(click);
        }
        inner->append(*row);
    }

    auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    rows->set_margin_start(6);
    for (auto id : inputs_.group.tabs) {
        auto tab = browser.tabs().tab(id);
        if (!tab) continue;
        auto state = inputs_.group.state(id, inputs_.running, inputs_.working);
        auto* row = Gtk::make_managed<MacAgentGroupRow>(
            *tab, state, browser.tabs().selected() == id, browser.icon(*tab), dark,
            [weak, id] { if (auto b = weak.lock()) b->select(id); }, [weak, id] { if (auto b = weak.lock()) b->toggleKeepAgentTab(id); },
            [weak, id] { if (auto b = weak.lock()) b->close(id); });
        rows->append(*row);
    }
    inner->append(*rows);

    const auto footer = inputs_.group.footer();
    auto* foot = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    foot->set_name("pad-agent-group-footer");
    foot->set_size_request(-1, 22);
    foot->set_margin_start(8);
    foot->set_margin_end(8);
    auto* lead = Gtk::make_managed<Gtk::Label>(footer.lead);
    paint(*lead, 11, PANGO_WEIGHT_SEMIBOLD, accent(dark));
    lead->set_single_line_mode(true);
    lead->set_ellipsize(Pango::EllipsizeMode::END);
    lead->set_xalign(0);
    lead->set_hexpand(true);
    auto* trail = Gtk::make_managed<Gtk::Label>(footer.trail);
    paint(*trail, 11, PANGO_WEIGHT_MEDIUM, ink(dark, 0.4));
    trail->set_single_line_mode(true);
    trail->set_margin_start(4);
    foot->append(*lead);
    foot->append(*trail);
    PadDraw::label(*foot, footer.lead + ", " + footer.trail);
    inner->append(*foot);

    column_.set_margin_start(4);
    column_.set_margin_end(4);
    column_.set_margin_top(4);
    column_.set_margin_bottom(4);
    column_.set_parent(*this);
    // The ring lies over the card and takes no pointer input.
    ring_ = Gtk::make_managed<PadRainbowRing>(PadRainbowRingSpec{12.0, 1.5, 0, PadRainbowRingSpec::Edge::inside, 1, 1, false,
                                                                 inputs_.running && PadAppearance::shared().animations()});
    ring_->set_parent(*this);
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Agent group", -1);
    // A managed view is disposed by GTK before its C++ side goes: the children leave then.
    disposed_ = signal_destroy().connect([this] { releaseChildren(); });
}

MacAgentGroupView::~MacAgentGroupView() {
    disposed_.disconnect();
    releaseChildren();
}

void MacAgentGroupView::releaseChildren() {
    if (!gobj()) return;
    while (auto* child = get_first_child()) child->unparent();
}

void MacAgentGroupView::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const {
    column_.measure(orientation, forSize, minimum, natural, mb, nb);
    mb = nb = -1;
}

void MacAgentGroupView::size_allocate_vfunc(int width, int height, int) {
    column_.size_allocate(Gtk::Allocation(0, 0, width, height), -1);
    ring_->size_allocate(Gtk::Allocation(0, 0, width, height), -1);
}

void MacAgentGroupView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    const float w = float(get_width()), h = float(get_height());
    PadDraw::appendRoundedFill(snapshot->gobj(), GRAPHENE_RECT_INIT(0, 0, w, h), 12,
                               inputs_.dark ? StyleColor::white(0.05) : ink(false, 0.025));
    snapshot_child(column_, snapshot);
    snapshot_child(*ring_, snapshot);
}

}  // namespace morvane
