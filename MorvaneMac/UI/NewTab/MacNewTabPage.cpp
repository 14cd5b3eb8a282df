#include "MorvaneMac/UI/NewTab/MacNewTabPage.h"

#include <unicode/locid.h>

#include "MorvaneCore/Search/SearchText.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/UI/CommandBar/CommandBarSymbols.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/PadLook/PadStyleSheet.h"

namespace morvane {

namespace {

Gtk::Box* spacer(int minimum) {
    auto* box = Gtk::make_managed<Gtk::Box>();
    box->set_vexpand(true);
    box->set_size_request(-1, minimum);
    return box;
}

}  // namespace

MacNewTabPage::MacNewTabPage(MacCommandBarHost& browser, std::vector<RGBA> themeColors, std::unique_ptr<MacModelChip> chip,
                             MacCommandBarHost::Ask ask)
    : browser_(browser), themeColors_(std::move(themeColors)), chip_(std::move(chip)), ask_(std::move(ask)) {
    loadCommandBarStyle();
    set_name("mac-new-tab-page");
    add_css_class("mac-new-tab-page");
    appearanceChanged_ = PadAppearance::shared().changed().connect([this] { backdrop_.queue_draw(); });
    set_hexpand(true);
    set_vexpand(true);

    backdrop_.set_draw_func(sigc::mem_fun(*this, &MacNewTabPage::drawBackdrop));
    backdrop_.set_hexpand(true);
    backdrop_.set_vexpand(true);
    set_child(backdrop_);

    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_overlay_scrolling(true);
    add_overlay(scroller_);

    column_.set_halign(Gtk::Align::CENTER);
    column_.set_margin_start(24);
    column_.set_margin_end(24);
    column_.set_vexpand(true);
    scroller_.set_child(column_);

    column_.append(*spacer(32));
    orb_.set_content_width(44);
    orb_.set_content_height(44);
    orb_.set_halign(Gtk::Align::CENTER);
    orb_.set_draw_func([](const Cairo::RefPtr<Cairo::Context>& cr, int w, int) { drawAgentOrb(cr, w); });
    column_.append(orb_);

    title_.set_text("Where to, or what should I do?");
    title_.add_css_class("mac-new-tab-title");
    title_.set_justify(Gtk::Justification::CENTER);
    title_.set_wrap(true);
    title_.set_margin_top(18);
    column_.append(title_);

    date_.set_text(MacNewTab::subtitle(std::chrono::system_clock::now(), "", icu::Locale::getDefault().getName()));
    date_.add_css_class("mac-new-tab-date");
    date_.set_margin_top(6);
    column_.append(date_);

    // The field card.
    card_.set_spacing(14);
    card_.add_css_class("mac-new-tab-card");
    card_.set_margin_top(26);
    field_.set_name("mac-new-tab-field");
    field_.add_css_class("mac-new-tab-field");
    field_.set_has_frame(false);
    field_.set_placeholder_text("Search, enter an address, or tell Morvane what to do");
    field_.set_input_hints(Gtk::InputHints::NO_SPELLCHECK | Gtk::InputHints::NO_EMOJI);
    field_.signal_changed().connect(sigc::mem_fun(*this, &MacNewTabPage::update));
    field_.signal_activate().connect(sigc::mem_fun(*this, &MacNewTabPage::run));
    card_.append(field_);
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_enter().connect([this] { card_.add_css_class("focused"); });
    focus->signal_leave().connect([this] { card_.remove_css_class("focused"); });
    field_.add_controller(focus);
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([this](int, double, double) { field_.grab_focus_without_selecting(); });
    card_.add_controller(click);

    controls_.set_spacing(8);
    modes_.set_spacing(2);
    modes_.add_css_class("mac-new-tab-modes");
    modes_.set_valign(Gtk::Align::CENTER);
    for (auto mode : MacNewTab::allModes) {
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->set_has_frame(false);
        button->add_css_class("mac-new-tab-mode");
        if (mode == MacNewTab::Mode::search) button->add_css_class("search");
        std::string id(MacNewTab::rawValue(mode));
        std::string lower = SearchText::lowercased(id);
        button->set_name("mac-new-tab-mode-" + lower);
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
        auto* image = Gtk::make_managed<Gtk::Image>();
        PadDraw::setIcon(*image, commandBarIconName(MacNewTab::symbol(mode)), 12);
        box->append(*image);
        box->append(*Gtk::make_managed<Gtk::Label>(id));
        button->set_child(*box);
        button->signal_clicked().connect([this, mode] { setMode(mode); });
        modeButtons_[static_cast<std::size_t>(mode)] = button;
        modes_.append(*button);
    }
    controls_.append(modes_);
    if (chip_) controls_.append(*chip_);
    auto* gap = Gtk::make_managed<Gtk::Box>();
    gap->set_hexpand(true);
    gap->set_size_request(8, -1);
    controls_.append(*gap);
    send_.set_name("mac-new-tab-send");
    send_.add_css_class("mac-new-tab-send");
    send_.set_has_frame(false);
    send_.set_valign(Gtk::Align::CENTER);
    auto* arrow = Gtk::make_managed<Gtk::Image>();
    PadDraw::setIcon(*arrow, commandBarIconName("arrow.up"), 14);
    send_.set_child(*arrow);
    send_.signal_clicked().connect(sigc::mem_fun(*this, &MacNewTabPage::run));
    controls_.append(send_);
    card_.append(controls_);
    column_.append(card_);

    // Starters fill the field and switch to the agent; they never send.
    starterRow_.set_spacing(8);
    starterRow_.set_halign(Gtk::Align::CENTER);
    starterRow_.set_margin_top(16);
    for (std::size_t i = 0; i < MacNewTab::starters.size(); ++i) {
        const std::string prompt(MacNewTab::starters[i]);
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->set_has_frame(false);
        button->add_css_class("mac-new-tab-starter");
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        auto* image = Gtk::make_managed<Gtk::Image>();
        PadDraw::setIcon(*image, commandBarIconName("sparkles"), 11);
        box->append(*image);
        auto* text = Gtk::make_managed<Gtk::Label>(prompt);
        text->set_ellipsize(Pango::EllipsizeMode::END);
        box->append(*text);
        button->set_child(*box);
        button->signal_clicked().connect([this, prompt] {
            field_.set_text(prompt);
            setMode(MacNewTab::Mode::agent);
            field_.grab_focus_without_selecting();
            field_.set_position(-1);
        });
        starters_[i] = button;
        starterRow_.append(*button);
    }
    column_.append(starterRow_);

    hints_.set_text("Ctrl+T  New tab     Ctrl+L  Address     Ctrl+E  Ask Morvane");
    hints_.add_css_class("mac-new-tab-hints");
    hints_.set_margin_top(24);
    column_.append(hints_);
    column_.append(*spacer(32));
    column_.append(*spacer(0));

    // The field takes focus when the page comes on screen, unless the command bar is showing.
    signal_map().connect([this] {
        if (browser_.commandBar()) return;
        focusIdle_.disconnect();
        focusIdle_ = Glib::signal_idle().connect([this] {
            field_.grab_focus_without_selecting();
            return false;
        });
    });
    update();
}

void MacNewTabPage::Column::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                          int& minimumBaseline, int& naturalBaseline) const {
    Gtk::Box::measure_vfunc(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    if (orientation == Gtk::Orientation::HORIZONTAL) natural = std::max(minimum, 560);
}

MacNewTabPage::~MacNewTabPage() {
    focusIdle_.disconnect();
    appearanceChanged_.disconnect();
}

void MacNewTabPage::setMode(MacNewTab::Mode mode) {
    mode_ = mode;
    update();
}

void MacNewTabPage::update() {
    const auto text = SearchText::trimWhitespaceAndNewlines(field_.get_text().raw());
    send_.set_sensitive(!text.empty());
    sendLabel_ = MacNewTab::asksAgent(text, mode_) ? "Ask Morvane" : "Go";
    gtk_accessible_update_property(GTK_ACCESSIBLE(send_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, sendLabel_.c_str(), -1);
    for (auto mode : MacNewTab::allModes) {
        auto* button = modeButtons_[static_cast<std::size_t>(mode)];
        if (!button) continue;
        const bool selected = mode == mode_;
        if (selected) {
            button->add_css_class("selected");
        } else {
            button->remove_css_class("selected");
        }
        gtk_accessible_update_state(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_STATE_SELECTED, selected, -1);
    }
}

void MacNewTabPage::run() {
    const auto action = MacNewTab::action(field_.get_text().raw(), mode_, browser_.selectedTab().has_value(), browser_.search());
    if (action.kind == MacCommandBar::Action::Case::close) return;
    field_.set_text("");
    if (auto* root = get_root()) gtk_root_set_focus(root->gobj(), nullptr);
    auto ask = ask_;
    browser_.perform(action, ask);
}

void MacNewTabPage::drawBackdrop(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
    const bool dark = PadAppearance::shared().dark();
    const auto& base = PadStyleSheet::textBackground(dark);
    cr->set_source_rgb(base.r, base.g, base.b);
    cr->paint();
    if (themeColors_.empty()) return;
    auto gradient = Cairo::LinearGradient::create(0, 0, width, height);
    const double alpha = dark ? 0.2 : 0.16;
    for (std::size_t i = 0; i < themeColors_.size(); ++i) {
        const double at = themeColors_.size() == 1 ? 0 : static_cast<double>(i) / (themeColors_.size() - 1);
        const auto& c = themeColors_[i];
        gradient->add_color_stop_rgba(at, c.r, c.g, c.b, c.a * alpha);
    }
    cr->set_source(gradient);
    cr->paint();
}

}  // namespace morvane
