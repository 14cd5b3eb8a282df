#include "MorvaneMac/UI/Window/RootView.h"

#include <cmath>

#include "MorvaneCore/Style/PadLayout.h"
#include "MorvaneCore/Tasks/TaskAddress.h"
#include "MorvaneMac/App/MacMenuChords.h"
#include "MorvaneMac/App/MacWindowState.h"
#include "MorvaneMac/Browser/MacBrowser.h"
#include "MorvaneMac/UI/PadLook/MorvaneOrb.h"
#include "MorvaneMac/UI/PadLook/PadAppearance.h"
#include "MorvaneMac/UI/PadLook/PadBackdrop.h"
#include "MorvaneMac/UI/PadLook/PadDraw.h"
#include "MorvaneMac/UI/Page/PageCard.h"
#include "MorvaneMac/UI/Sidebar/SidebarView.h"
#include "MorvaneMac/UI/Window/PadResizeHandle.h"

namespace morvane {

namespace {
void place(Gtk::Widget& w, double x, double y, double width, double height) {
    w.size_allocate(Gdk::Rectangle(int(std::lround(x)), int(std::lround(y)), std::max(int(std::lround(width)), 0),
                                   std::max(int(std::lround(height)), 0)),
                    -1);
}
}  // namespace

RootView::RootView(std::shared_ptr<MacBrowser> browser, MacWindowState& state)
    : browser_(std::move(browser)), state_(state), sidebarSpring_(*this, state.showSidebar() ? 1 : 0, [this] { queue_allocate(); }),
      panelSpring_(*this, 0, [this] { queue_allocate(); }), widthSpring_(*this, state.agentWidth(), [this] { queue_allocate(); }),
      librarySpring_(*this, 0, [this] { queue_allocate(); }) {
    set_name("pad-root");
    add_css_class("pad-root");
    set_overflow(Gtk::Overflow::HIDDEN);
    PadAppearance::shared();  // installs the style sheet

    backdrop_ = Gtk::make_managed<PadBackdrop>(theme());
    backdrop_->set_parent(*this);
    sidebar_ = Gtk::make_managed<SidebarView>(browser_, theme(), [this] { state_.setShowSidebar(!state_.showSidebar()); },
                                              [this] { browser_->setCommandBar(MacCommandBar::Mode::newTab); });
    sidebar_->set_parent(*this);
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
    sync(false);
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
    if (panelShown()) buildPanel();
    sidebarSpring_.animate(state_.showSidebar() ? 1 : 0, Spring::panels, animated);
    panelSpring_.animate(panelShown() ? 1 : 0, Spring::panels, animated);
    if (!widthSpring_.moving()) widthSpring_.animate(state_.agentWidth(), Spring::reset, false);
    librarySpring_.animate(browser_->library().visible() ? 1 : 0, Spring::library, animated);
    queue_allocate();
}

void RootView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int&, int&) const {
    minimum = orientation == Gtk::Orientation::HORIZONTAL ? int(PadLayout::minimumWindowWidth) : int(PadLayout::minimumWindowHeight);
    natural = minimum;
}

void RootView::size_allocate_vfunc(int width, int height, int) {
    double w = width, h = height;
    place(*backdrop_, 0, 0, w, h);

    double s = std::clamp(sidebarSpring_.value(), 0.0, 1.2), p = std::clamp(panelSpring_.value(), 0.0, 1.2);
    double shift = librarySpring_.value() * w;  // the row slides out while the library shows
    double S = PadLayout::sidebarWidth(w);

    // At rest these are exactly the row's widths; in between they follow the springs.
    double leading = s * S + (1 - std::min(s, 1.0)) * PadLayout::outerInset;
    double P = PadLayout::shownPanelWidth(widthSpring_.value(), w, leading);
    double trailing = (1 - p) * PadLayout::outerInset + p * (P + PadLayout::panelGap + PadLayout::outerInset);
    double cardWidth = std::max(w - leading - trailing, 0.0);

    sidebar_->set_visible(s > 0.001);
    sidebar_->set_opacity(std::min(s, 1.0));
    double sidebarX = -S * (1 - s) + shift;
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
    // While the library shows the row takes no clicks.
    bool libraryShown = browser_->library().visible();
    sidebar_->set_can_target(!libraryShown);
    card_->set_can_target(!libraryShown);
    panel_->set_can_target(!libraryShown);
}

}  // namespace morvane
