#include "MorvaneMac/UI/Window/RootView.h"

#include <cmath>

#include "MorvaneCore/Settings/MacSettings.h"
#include "MorvaneCore/Style/PadLayout.h"
#include "MorvaneCore/Tabs/MacNewTab.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tasks/TaskAddress.h"
#include "MorvaneMac/App/MacMenuChords.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadBackdrop.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Page/PageCard.h"
#include "MorvaneMac/UI/Page/PageToolbar.h"
#include "MorvaneMac/UI/Sidebar/SidebarView.h"
#include "MorvaneMac/UI/Window/PadResizeHandle.h"

namespace morvane {

namespace {
// A page comes on screen within a few frames of the window or of its tab being chosen.
constexpr int pageKeyTries = 40;
constexpr int pageKeyChecks = 4;
constexpr unsigned pageKeyMilliseconds = 50;

void place(Gtk::Widget& w, double x, double y, double width, double height) {
    w.size_allocate(Gdk::Rectangle(int(std::lround(x)), int(std::lround(y)), std::max(int(std::lround(width)), 0),
                                   std::max(int(std::lround(height)), 0)),
                    -1);
}
}  // namespace

RootView::RootView(std::shared_ptr<MacBrowser> browser, MacWindowState& state)
    : browser_(std::move(browser)), state_(state), sidebarSpring_(*this, state.showSidebar() ? 1 : 0, [this] { queue_allocate(); }),
      panelSpring_(*this, 0, [this] { queue_allocate(); }), widthSpring_(*this, state.agentWidth(), [this] { queue_allocate(); }),
      librarySpring_(*this, 0, [this] { queue_allocate(); }), overSpring_(*this, 0, [this] { followOver(); }) {
    set_name("pad-root");
    add_css_class("pad-root");
    set_overflow(Gtk::Overflow::HIDDEN);
    PadAppearance::shared();  // installs the style sheet

    backdrop_ = Gtk::make_managed<PadBackdrop>(theme());
    backdrop_->set_parent(*this);
    sidebar_ = Gtk::make_managed<SidebarView>(browser_, theme(), [this] { state_.toggleSidebar(); },
                                              [this] { browser_->setCommandBar(MacCommandBar::Mode::newTab); });
    sidebar_->set_parent(*this);
    // Over the page, choosing a tab puts the sidebar away, the tab already shown too.
    sidebar_->setChosen([this] { state_.dismissSidebar(); });
    card_ = Gtk::make_managed<PageCard>(browser_, state_, [this] { return panelShown(); });
    card_->set_parent(*this);

    // The agent panel's place; the panel brings its own header.
    panel_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    panel_->set_name("pad-agent-panel");
    panel_->add_css_class("pad-agent-panel");
    panel_->set_overflow(Gtk::Overflow::HIDDEN);
    panel_->set_parent(*this);

    // The handle drags from the width shown, which a narrow window may have taken below the stored one.
    handle_ = Gtk::make_managed<PadResizeHandle>(
        [this] { return panelRect_.get_width() > 0 ? double(panelRect_.get_width()) : PadLayout::panelWidth(state_.agentWidth(), get_width()); },
        [this](double x, bool glide) { resizePanel(x, glide); });
    handle_->set_parent(*this);

    scrim_ = Gtk::make_managed<Gtk::Box>();
    scrim_->set_name("pad-sidebar-scrim");
    scrim_->set_visible(false);
    scrim_->set_parent(*this);
    auto away = Gtk::GestureClick::create();
    away->set_button(0);
    away->signal_pressed().connect([this, gesture = away.get()](int, double, double) {
        gesture->set_state(Gtk::EventSequenceState::CLAIMED);
        state_.dismissSidebar();
    });
    scrim_->add_controller(away);
    auto escape = Gtk::EventControllerKey::create();
    escape->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    escape->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            if (key != GDK_KEY_Escape || !state_.sidebarOver()) return false;
            state_.dismissSidebar();
            return true;
        },
        false);
    add_controller(escape);

    // The mouse's back and forward buttons send the menu's actions, over the page as well.
    auto buttons = Gtk::GestureClick::create();
    buttons->set_button(0);
    buttons->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    buttons->signal_pressed().connect([this, gesture = buttons.get()](int, double, double) {
        auto action = MacMenuChords::buttonAction(gesture->get_current_button());
        if (!action) {
            gesture->set_state(Gtk::EventSequenceState::DENIED);
            return;
        }
        gesture->set_state(Gtk::EventSequenceState::CLAIMED);
        activate_action("app." + std::string(*action));
    });
    add_controller(buttons);

    browserChanged_ = browser_->changed().connect([this] { sync(true); });
    stateChanged_ = state_.changed().connect([this] { sync(true); });
    appearanceChanged_ = PadAppearance::shared().changed().connect([this] {
        backdrop_->setTheme(theme());
        sidebar_->setTheme(theme());
    });
    // A managed root is disposed by GTK before its C++ side goes: the children leave then.
    disposed_ = signal_destroy().connect([this] { releaseChildren(); });
    // The window gives its first control the keys; they belong to the page.
    signal_map().connect([this] { keysToThePage(nullptr, pageKeyTries, pageKeyChecks); });
    panelWasShown_ = panelShown();
    libraryWasShown_ = browser_->library().visible();
    if (auto tab = browser_->selectedTab()) selectedWas_ = tab->id;
    newTabWasShown_ = MacNewTab::shows(browser_->selectedTab());
    sync(false);
}

void RootView::keysToThePage(Gtk::Widget* leaving, int triesLeft, int checksLeft) {
    pageKeys_.disconnect();
    // A later turn: the page may come on screen after this, and the window settles its focus.
    pageKeys_ = Glib::signal_timeout().connect(
        [this, leaving, triesLeft, checksLeft] {
            auto* root = get_root();
            if (!root || browser_->commandBar() || browser_->library().visible()) return false;
            Gtk::Widget* focus = root->get_focus();
            auto within = [focus](Gtk::Widget* w) { return w && (focus == w || focus->is_ancestor(*w)); };
            // Something else took them meanwhile (a click, a field that focuses itself). A control
            // that is going (the library's, hidden a moment before it is removed) took nothing.
            if (focus && focus->get_mapped() && !within(sidebar_) && !within(&card_->toolbar()) && !within(leaving)) return false;
            // The settings have no page to take them: they stay where the settings' own controls put them.
            const auto tab = browser_->selectedTab();
            if (focus && focus->get_mapped() && tab && MacSettings::isSettings(tab->url) && !within(sidebar_) && !within(&card_->toolbar()))
                return false;
            // A blank tab's page is the new tab page: its field takes them.
            if (MacNewTab::shows(browser_->selectedTab()) ? newTabKeys_ && newTabKeys_() : browser_->focusSelectedPage()) {
                // GTK may still hand the keys of the control that went to the first one left, a
                // few turns later: look again until they have stayed.
                if (checksLeft > 0) keysToThePage(leaving, triesLeft, checksLeft - 1);
                return false;
            }
            if (triesLeft > 0) keysToThePage(leaving, triesLeft - 1, checksLeft);
            else if (focus) root->unset_focus();  // no page on screen: the keys go to no control
            return false;
        },
        pageKeyMilliseconds);
}

void RootView::setAgentPanel(std::function<Gtk::Widget&()> make) {
    makePanel_ = std::move(make);
    if (panelShown()) buildPanel();
}

void RootView::buildPanel() {
    if (!makePanel_) return;
    auto make = std::move(makePanel_);
    makePanel_ = nullptr;
    Gtk::Widget& content = make();
    content.set_vexpand(true);
    panel_->append(content);
}

RootView::~RootView() {
    disposed_.disconnect();
    releaseChildren();
}

void RootView::releaseChildren() {
    if (released_) return;
    released_ = true;
    narrowIdle_.disconnect();
    pageKeys_.disconnect();
    browserChanged_.disconnect();
    stateChanged_.disconnect();
    appearanceChanged_.disconnect();
    if (!gobj()) return;
    while (auto* child = get_first_child()) child->unparent();
}

PadTheme RootView::theme() const { return PadTheme(PadTheme::firstSpace(), PadAppearance::shared().dark()); }

bool RootView::panelShown() const {
    if (!state_.showAgent()) return false;
    auto tab = browser_->tabs().selectedTab();
    return !(tab && TaskAddress::fromURL(tab->url));
}

void RootView::resizePanel(double proposed, bool glide) {
    double stored = PadLayout::storedAgentWidth(proposed, std::max(get_width(), 1));
    state_.setAgentWidth(stored);
    widthSpring_.animate(stored, Spring::reset, glide);
}

void RootView::sync(bool animated) {
    const bool shown = panelShown();
    if (shown) buildPanel();
    // The panel closing takes the keys its composer held back to the page. So does the library
    // going, and another page coming on screen (a tab chosen, cleared or reopened) from wherever
    // in the card they were: GTK gives the keys of a control that went to the first one left.
    const bool library = browser_->library().visible();
    const auto selectedTab = browser_->selectedTab();
    const std::optional<UUID> selected = selectedTab ? std::optional(selectedTab->id) : std::nullopt;
    const bool newTab = MacNewTab::shows(selectedTab);
    const bool panelGoes = panelWasShown_ && !shown;
    if (panelGoes || (libraryWasShown_ && !library) || selected != selectedWas_ || newTab != newTabWasShown_)
        keysToThePage(panelGoes ? static_cast<Gtk::Widget*>(panel_) : card_, pageKeyTries, pageKeyChecks);
    panelWasShown_ = shown;
    libraryWasShown_ = library;
    selectedWas_ = selected;
    newTabWasShown_ = newTab;
    followWidth(get_width(), animated, false);
    if (state_.sidebarOver()) {
        auto selected = browser_->tabs().selected();
        if (!over_) {
            over_ = true;
            overSelected_ = selected;
            // Last among the children, it draws over the row and takes the clicks there.
            gtk_widget_insert_before(GTK_WIDGET(scrim_->gobj()), GTK_WIDGET(gobj()), nullptr);
            gtk_widget_insert_before(GTK_WIDGET(sidebar_->gobj()), GTK_WIDGET(gobj()), nullptr);
        } else if (selected != overSelected_ || browser_->library().visible() || browser_->commandBar()) {
            // A tab chosen, the library or the command bar opened: the sidebar goes away.
            state_.dismissSidebar();
            return;
        }
    } else {
        over_ = false;
    }
    scrim_->set_visible(over_);
    overSpring_.animate(over_ ? 1 : 0, Spring::panels, animated);
    sidebarSpring_.animate(state_.showSidebar() && !narrow_ ? 1 : 0, Spring::panels, animated);
    panelSpring_.animate(panelShown() ? 1 : 0, Spring::panels, animated);
    if (!widthSpring_.moving()) widthSpring_.animate(state_.agentWidth(), Spring::reset, false);
    librarySpring_.animate(browser_->library().visible() ? 1 : 0, Spring::library, animated);
    queue_allocate();
}

void RootView::followWidth(double width, bool animated, bool inLayout) {
    bool narrow = width > 0 && !PadLayout::sidebarFits(width, panelShown());
    if (narrow != narrow_) {
        narrow_ = narrow;
        sidebarSpring_.animate(state_.showSidebar() && !narrow_ ? 1 : 0, Spring::panels, animated);
    }
    if (narrow_ == state_.sidebarNarrow()) return;
    if (!inLayout) {
        state_.setSidebarNarrow(narrow_);
    } else if (!narrowIdle_.connected()) {
        narrowIdle_ = Glib::signal_idle().connect(
            [this] {
                state_.setSidebarNarrow(narrow_);
                return false;
            },
            Glib::PRIORITY_HIGH_IDLE);
    }
}

void RootView::followOver() {
    queue_allocate();
    // Back in its place among the children once it has slid away, for the focus order.
    if (!over_ && overSpring_.value() <= 0.001 && sidebar_->get_prev_sibling() != backdrop_)
        gtk_widget_insert_after(GTK_WIDGET(sidebar_->gobj()), GTK_WIDGET(gobj()), GTK_WIDGET(backdrop_->gobj()));
}

void RootView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int&, int&) const {
    minimum = orientation == Gtk::Orientation::HORIZONTAL ? int(PadLayout::minimumWindowWidth) : int(PadLayout::minimumWindowHeight);
    natural = minimum;
}

void RootView::size_allocate_vfunc(int width, int height, int) {
    double w = width, h = height;
    place(*backdrop_, 0, 0, w, h);

    followWidth(w, laidOut_ && get_mapped(), true);
    laidOut_ = true;
    double s = std::clamp(sidebarSpring_.value(), 0.0, 1.2), p = std::clamp(panelSpring_.value(), 0.0, 1.2);
    double o = std::clamp(overSpring_.value(), 0.0, 1.0);
    double shift = librarySpring_.value() * w;  // the row slides out while the library shows
    double S = PadLayout::sidebarWidth(w);

    // At rest these are exactly the row's widths; in between they follow the springs.
    double leading = s * S + (1 - std::min(s, 1.0)) * PadLayout::outerInset;
    double P = PadLayout::shownPanelWidth(widthSpring_.value(), w, leading);
    double trailing = (1 - p) * PadLayout::outerInset + p * (P + PadLayout::panelGap + PadLayout::outerInset);
    double cardWidth = std::max(w - leading - trailing, 0.0);

    // In the row it slides and fades with the row's spring; over the page it slides only.
    double shown = std::max(s, o);
    sidebar_->set_visible(shown > 0.001);
    sidebar_->set_opacity(o > s ? 1.0 : std::min(s, 1.0));
    double sidebarX = -S * (1 - std::min(shown, 1.0)) + shift;
    if (sidebar_->get_visible()) place(*sidebar_, sidebarX, 0, S, h);
    sidebarRect_ = Gdk::Rectangle(int(std::lround(sidebarX)), 0, int(S), height);

    double cardX = leading + shift;
    place(*card_, cardX, PadLayout::outerInset, cardWidth, h - 2 * PadLayout::outerInset);
    cardRect_ = Gdk::Rectangle(int(std::lround(cardX)), int(PadLayout::outerInset), int(std::lround(cardWidth)),
                               int(h - 2 * PadLayout::outerInset));

    bool panelVisible = p > 0.001;
    panel_->set_visible(panelVisible);
    handle_->set_visible(panelVisible && panelShown());
    panel_->set_opacity(std::min(p, 1.0));
    double panelX = w - PadLayout::outerInset - P + (1 - p) * (P + PadLayout::outerInset) + shift;
    if (panelVisible) {
        place(*panel_, panelX, PadLayout::outerInset, P, h - 2 * PadLayout::outerInset);
        place(*handle_, panelX - PadResizeDrag::offset, PadLayout::outerInset, PadResizeDrag::stripWidth, h - 2 * PadLayout::outerInset);
    }
    panelRect_ = panelVisible ? Gdk::Rectangle(int(std::lround(panelX)), int(PadLayout::outerInset), int(std::lround(P)),
                                               int(h - 2 * PadLayout::outerInset))
                              : Gdk::Rectangle();
    if (scrim_->get_visible()) place(*scrim_, 0, 0, w, h);
    // While the library shows the row takes no clicks.
    bool libraryShown = browser_->library().visible();
    sidebar_->set_can_target(!libraryShown);
    card_->set_can_target(!libraryShown);
    panel_->set_can_target(!libraryShown);
}

void RootView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    double o = std::clamp(overSpring_.value(), 0.0, 1.0);
    bool over = o > 0.001 && sidebar_->get_visible() && sidebar_->get_prev_sibling() != backdrop_;
    for (auto* child = get_first_child(); child; child = child->get_next_sibling()) {
        if (child == sidebar_ && over) {
            // Over the page the sidebar lies on its own piece of the backdrop, with a shadow,
            // and the row behind it dims.
            auto* s = snapshot->gobj();
            const auto& r = sidebarRect_;
            graphene_rect_t all = GRAPHENE_RECT_INIT(0, 0, float(get_width()), float(get_height()));
            GdkRGBA dim{0.16f, 0.12f, 0.20f, float(0.18 * o)};
            gtk_snapshot_append_color(s, &dim, &all);
            graphene_rect_t bounds = GRAPHENE_RECT_INIT(float(r.get_x()), float(r.get_y()), float(r.get_width()), float(r.get_height()));
            GskRoundedRect edge;
            gsk_rounded_rect_init_from_rect(&edge, &bounds, 0);
            GdkRGBA shade{0.16f, 0.12f, 0.20f, float(0.22 * o)};
            gtk_snapshot_append_outset_shadow(s, &edge, &shade, 0, 0, 0, 24);
            gtk_snapshot_push_clip(s, &edge.bounds);
            snapshot_child(*backdrop_, snapshot);
            gtk_snapshot_pop(s);
        }
        snapshot_child(*child, snapshot);
    }
}

}  // namespace morvane
