#include "MorvaneMac/UI/CommandBar/MacCommandBarView.h"

#include <algorithm>

#include "MorvaneKit/Platform/AppResources.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/CommandBar/CommandBarSymbols.h"
#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"

namespace morvane {

namespace {

void setAccessibleLabel(Gtk::Widget& widget, const std::string& label) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
}

Gtk::Label* label(const std::string& text, const char* cssClass) {
    auto* l = Gtk::make_managed<Gtk::Label>(text);
    l->add_css_class(cssClass);
    l->set_single_line_mode(true);
    l->set_ellipsize(Pango::EllipsizeMode::END);
    l->set_xalign(0);
    return l;
}

Gtk::Image* icon(std::string_view symbol, int size, const char* cssClass) {
    auto* image = Gtk::make_managed<Gtk::Image>();
    PadDraw::setIcon(*image, commandBarIconName(symbol), size);
    if (cssClass) image->add_css_class(cssClass);
    return image;
}

}  // namespace

void loadCommandBarStyle() { PadAppearance::installSheet("command-bar.css"); }

const std::array<RGBA, 5>& MacCommandBarView::rainbow() {
    static const std::array<RGBA, 5> colors{RGBA{255 / 255.0, 107 / 255.0, 107 / 255.0}, RGBA{255 / 255.0, 181 / 255.0, 71 / 255.0},
                                            RGBA{74 / 255.0, 222 / 255.0, 154 / 255.0}, RGBA{77 / 255.0, 168 / 255.0, 255 / 255.0},
                                            RGBA{178 / 255.0, 107 / 255.0, 255 / 255.0}};
    return colors;
}

MacCommandBarView::MacCommandBarView(MacCommandBarModel& model, std::unique_ptr<MacModelChip> chip)
    : Gtk::Box(Gtk::Orientation::VERTICAL), model_(model), chip_(std::move(chip)) {
    loadCommandBarStyle();
    set_name("mac-command-bar");
    add_css_class("mac-command-panel");
    set_overflow(Gtk::Overflow::HIDDEN);
    set_valign(Gtk::Align::START);

    fieldRow_.set_spacing(14);
    fieldRow_.add_css_class("mac-command-field-row");
    PadDraw::setIcon(magnifier_, "system-search-symbolic", 18);
    magnifier_.set_size_request(20, 20);
    fieldRow_.append(magnifier_);
    const bool edit = model_.mode() == MacCommandBar::Mode::editCurrent;
    field_ = std::make_unique<MacCommandField>(
        model_.text(), edit ? "Edit address or search" : "Search, open a site, or ask Morvane\u2026", edit,
        MacCommandField::Handlers{
            [this](const std::string& text) { model_.setText(text); },
            [this](int step) { model_.move(step); },
            [this](bool command) { model_.submit(command); },
            [this] { model_.close(); },
        });
    fieldRow_.append(*field_);
    escChip_.set_text("esc");
    escChip_.add_css_class("mac-command-keychip");
    escChip_.set_valign(Gtk::Align::CENTER);
    fieldRow_.append(escChip_);
    append(fieldRow_);

    divider_.add_css_class("mac-command-divider");
    append(divider_);

    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::EXTERNAL);
    scroller_.set_propagate_natural_height(true);
    scroller_.set_has_frame(false);
    list_.set_spacing(2);
    list_.add_css_class("mac-command-list");
    scroller_.set_child(list_);
    append(scroller_);

    footer_.set_spacing(16);
    footer_.add_css_class("mac-command-footer");
    for (const std::string& hint : {std::string("\u2191\u2193  Navigate"), std::string("\u21A9\uFE0E  Open"),
                                    PlatformWords::chord("\u21A9\uFE0E") + "  Ask Morvane"})
        footer_.append(*label(hint, "mac-command-hint"));
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    spacer->set_hexpand(true);
    spacer->set_size_request(8, -1);
    footer_.append(*spacer);
    if (chip_) footer_.append(*chip_);
    append(footer_);

    changed_ = model_.changed().connect(sigc::mem_fun(*this, &MacCommandBarView::rebuild));
    rebuild();
}

MacCommandBarView::~MacCommandBarView() {
    changed_.disconnect();
    scroll_.disconnect();
}

void MacCommandBarView::setRoom(double room) {
    if (room == room_) return;
    room_ = room;
    updateListBound();
}

void MacCommandBarView::updateListBound() {
    int fieldHeight = 0, footerHeight = 0, ignored = 0;
    fieldRow_.measure(Gtk::Orientation::VERTICAL, -1, ignored, fieldHeight, ignored, ignored);
    footer_.measure(Gtk::Orientation::VERTICAL, -1, ignored, footerHeight, ignored, ignored);
    const double bound = std::clamp(room_ - (fieldHeight + 1 + footerHeight), 106.0, 460.0);
    if (scroller_.get_max_content_height() != static_cast<int>(bound)) scroller_.set_max_content_height(static_cast<int>(bound));
}

void MacCommandBarView::rebuild() {
    field_->update(model_.text());
    if (chip_) chip_->refresh();
    while (auto* child = list_.get_first_child()) list_.remove(*child);
    rowWidgets_.clear();
    const auto rows = model_.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (row.section != MacCommandBar::Section::top && (i == 0 || rows[i - 1].section != row.section)) {
            auto* header = label(MacCommandBar::title(row.section).value_or(""), "mac-command-section");
            header->set_hexpand(true);
            list_.append(*header);
        }
        const bool selected = static_cast<int>(i) == model_.selection();
        auto* widget = row.kind.kind == MacCommandBar::Row::Kind::Case::ask ? makeAskRow(row, selected) : makeRow(row, selected);
        rowWidgets_.push_back(widget);
        list_.append(*widget);
    }
    scroller_.set_visible(!rows.empty());
    updateListBound();
    scroll_.disconnect();
    scroll_ = Glib::signal_idle().connect([this] {
        scrollToSelection();
        return false;
    });
}

void MacCommandBarView::scrollToSelection() {
    const int index = model_.selection();
    if (index < 0 || index >= static_cast<int>(rowWidgets_.size())) return;
    auto* row = rowWidgets_[index];
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(row->gobj(), GTK_WIDGET(list_.gobj()), &bounds)) return;
    auto adjustment = scroller_.get_vadjustment();
    const double top = bounds.origin.y;
    const double bottom = top + bounds.size.height;
    const double value = adjustment->get_value();
    const double page = adjustment->get_page_size();
    if (top < value) {
        adjustment->set_value(top);
    } else if (bottom > value + page) {
        adjustment->set_value(bottom - page);
    }
}

Gtk::Widget* MacCommandBarView::makeRow(const MacCommandBar::Row& row, bool selected) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_has_frame(false);
    button->add_css_class("mac-command-row");
    if (selected) button->add_css_class("selected");
    button->set_name(row.section == MacCommandBar::Section::top ? "mac-command-top" : "mac-command-row");
    if (row.title == "Ask Morvane to do this") button->set_name("mac-command-ask");
    button->set_size_request(-1, 44);
    button->set_focusable(false);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    if (row.kind.kind == MacCommandBar::Row::Kind::Case::tab) {
        auto* tile = Gtk::make_managed<Gtk::Box>();
        tile->add_css_class("mac-command-tab-tile");
        tile->set_size_request(20, 20);
        tile->set_valign(Gtk::Align::CENTER);
        tile->set_hexpand(false);
        tile->set_halign(Gtk::Align::START);
        auto* globe = icon("globe", 11, "mac-command-row-icon");
        globe->set_size_request(20, 20);
        tile->append(*globe);
        box->append(*tile);
    } else {
        auto* image = icon(row.symbol, 16, "mac-command-row-icon");
        image->set_size_request(20, 20);
        box->append(*image);
    }
    auto* title = label(row.title, "mac-command-row-title");
    title->set_hexpand(true);
    box->append(*title);
    if (!row.trailing.empty()) {
        auto* trailing = label(row.trailing, "mac-command-row-trailing");
        trailing->set_margin_start(8);
        box->append(*trailing);
    }
    button->set_child(*box);
    setAccessibleLabel(*button, row.title);
    button->signal_clicked().connect([this, row] { model_.choose(row); });
    return button;
}

Gtk::Widget* MacCommandBarView::makeAskRow(const MacCommandBar::Row& row, bool selected) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_has_frame(false);
    button->add_css_class("mac-command-ask");
    if (selected) button->add_css_class("selected");
    button->set_name(row.title == "Ask Morvane to do this" ? "mac-command-ask" : "mac-command-top");
    button->set_focusable(false);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 14);
    auto* orb = Gtk::make_managed<Gtk::DrawingArea>();
    orb->set_content_width(32);
    orb->set_content_height(32);
    orb->set_valign(Gtk::Align::CENTER);
    orb->set_draw_func([](const Cairo::RefPtr<Cairo::Context>& cr, int w, int) { drawAgentOrb(cr, w); });
    box->append(*orb);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 3);
    texts->set_valign(Gtk::Align::CENTER);
    texts->set_hexpand(true);
    texts->append(*label(row.title, "mac-command-ask-title"));
    texts->append(*label(MacCommandBar::agentPlan(model_.hasSelectedTab()), "mac-command-ask-plan"));
    box->append(*texts);
    auto* trailing = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    trailing->set_valign(Gtk::Align::CENTER);
    trailing->set_margin_start(8);
    auto* badge = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 5);
    badge->add_css_class("mac-command-ask-badge");
    badge->append(*icon("checkmark.shield", 11, nullptr));
    badge->append(*Gtk::make_managed<Gtk::Label>("Ask first"));
    trailing->append(*badge);
    auto* ret = icon("arrow.turn.down.left", 11, "mac-command-ask-return");
    ret->set_size_request(26, 24);
    trailing->append(*ret);
    box->append(*trailing);
    button->set_child(*box);
    setAccessibleLabel(*button, row.title);
    button->signal_clicked().connect([this, row] { model_.choose(row); });
    return button;
}

MacCommandBarBackdrop::MacCommandBarBackdrop(std::function<void()> onClick) : onClick_(std::move(onClick)) {
    add_css_class("mac-command-backdrop");
    set_hexpand(true);
    set_vexpand(true);
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([this](int presses, double, double) {
        if (presses == 1 && onClick_) onClick_();
    });
    add_controller(click);
}

MacCommandBarOverlay::MacCommandBarOverlay(MacCommandBarHost& browser, MacCommandBar::Mode mode, ChipFactory chip,
                                           MacCommandBarHost::Ask ask, std::unique_ptr<MacSuggestionService> suggestions)
    : browser_(browser) {
    loadCommandBarStyle();
    set_name("mac-command-overlay");
    if (!suggestions) {
        MacSuggestionService::Options options;
        options.fake = MacSuggestionService::fakeSwitch(browser.defaultsString("MorvaneFakeSuggestions"));
        suggestions = std::make_unique<MacSuggestionService>(options);
    }
    model_ = std::make_unique<MacCommandBarModel>(browser, mode, std::move(suggestions), browser.searchSuggestionsOn(), std::move(ask));
    backdrop_ = std::make_unique<MacCommandBarBackdrop>([this] {
        if (browser_.commandBar()) browser_.setCommandBar(std::nullopt);
    });
    set_child(*backdrop_);
    panel_ = std::make_unique<MacCommandBarView>(*model_, chip ? chip(MacModelChip::Style::footer) : nullptr);
    add_overlay(*panel_);
    signal_get_child_position().connect(sigc::mem_fun(*this, &MacCommandBarOverlay::placePanel), false);
    // Tabs and the search choice feed the rows while the bar is open; redrawn on the next turn
    // of the main loop, never from inside the row whose click changed them.
    hostChanged_ = browser.changed().connect([this] {
        if (redraw_.connected()) return;
        redraw_ = Glib::signal_idle().connect(
            [this] {
                model_->changed().emit();
                return false;
            },
            Glib::PRIORITY_HIGH_IDLE);
    });
}

MacCommandBarOverlay::~MacCommandBarOverlay() {
    hostChanged_.disconnect();
    redraw_.disconnect();
}

bool MacCommandBarOverlay::placePanel(Gtk::Widget* widget, Gdk::Rectangle& allocation) {
    if (widget != panel_.get()) return false;
    const int width = get_width();
    const int height = get_height();
    const int panelWidth = std::max(0, std::min(760, width - 80));
    const double room = 0.84 * height - 12;
    panel_->setRoom(room);
    int minimum = 0, natural = 0, ignored = 0;
    panel_->measure(Gtk::Orientation::VERTICAL, panelWidth, minimum, natural, ignored, ignored);
    const int panelHeight = std::max(minimum, std::min(natural, static_cast<int>(std::max(room, 0.0))));
    allocation = Gdk::Rectangle((width - panelWidth) / 2, static_cast<int>(0.16 * height), panelWidth, panelHeight);
    return true;
}

}  // namespace morvane
