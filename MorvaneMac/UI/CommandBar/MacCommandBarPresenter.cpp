/*
 * Keeps two overlays in step with the browser: the command bar over the window and the new tab
 * page over the page card. Change signals are gathered into one idle run of sync, which compares
 * the wanted state with the widgets shown and adds or removes them. When the bar closes, further
 * idle turns look for a page to take the keyboard. The overlays hold the managed widgets, so bar_
 * and page_ are cleared whenever sync removes one.
 */
#include "MorvaneMac/UI/CommandBar/MacCommandBarPresenter.h"

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/UI/NewTab/MacNewTabPage.h"

namespace morvane {

MacCommandBarPresenter::MacCommandBarPresenter(MacCommandBarHost& browser, Gtk::Overlay& window, Gtk::Overlay* pageCard,
                                               AskAgent ask, MacCommandBarOverlay::ChipFactory chip, std::vector<RGBA> themeColors)
    : browser_(browser),
      window_(window),
      pageCard_(pageCard),
      ask_(std::move(ask)),
      chip_(std::move(chip)),
      themeColors_(std::move(themeColors)) {
    changed_ = browser_.changed().connect(sigc::mem_fun(*this, &MacCommandBarPresenter::schedule));
    sync();
}

MacCommandBarPresenter::~MacCommandBarPresenter() {
    // The idle handlers and the widgets' callbacks capture this, so all are detached before the
    // members go.
    changed_.disconnect();
    idle_.disconnect();
    focusIdle_.disconnect();
    if (bar_) window_.remove_overlay(*bar_);
    if (page_ && pageCard_) pageCard_->remove_overlay(*page_);
}

void MacCommandBarPresenter::setPageCard(Gtk::Overlay* pageCard) {
    if (pageCard == pageCard_) return;
    // The page has to leave the old card while pageCard_ still points to it; sync then builds a
    // new one if the new card needs it.
    if (page_ && pageCard_) pageCard_->remove_overlay(*page_);
    page_ = nullptr;
    pageCard_ = pageCard;
    sync();
}

void MacCommandBarPresenter::schedule() {
    // A burst of changes leads to one sync. Waiting for the main loop also keeps a change fired by
    // the bar's own code from removing the bar while that code runs.
    if (idle_.connected()) return;
    idle_ = Glib::signal_idle().connect(
        [this] {
            sync();
            return false;
        },
        Glib::PRIORITY_HIGH_IDLE);
}

void MacCommandBarPresenter::sync() {
    // A direct call does the work of any pending run, so that run is dropped.
    idle_.disconnect();
    const auto mode = browser_.commandBar();
    bool closed = false;
    // An unchanged mode leaves the bar and its typed text alone, while a switch between modes
    // builds a new bar. Only a change to no mode counts as closed and moves the focus.
    if (mode != barMode_ || (mode && !bar_)) {
        if (bar_) {
            window_.remove_overlay(*bar_);
            bar_ = nullptr;
            closed = !mode;
        }
        barMode_ = mode;
        if (mode) {
            const auto from = *mode == MacCommandBar::Mode::editCurrent ? MobileTasks::AskFrom::commandBarThisTab
                                                                       : MobileTasks::AskFrom::commandBarNewTab;
            bar_ = Gtk::make_managed<MacCommandBarOverlay>(browser_, *mode, chip_, [this, from](const std::string& text) {
                if (ask_) ask_(text, from);
            });
            window_.add_overlay(*bar_);
        }
    }
    // A bar on screen keeps the keyboard, so a search left from an earlier close ends.
    if (mode) focusIdle_.disconnect();
    if (closed) focusPageAfterClose(10);
    if (!pageCard_) return;
    const bool shows = MacNewTab::shows(browser_.selectedTab());
    if (shows && !page_) {
        page_ = Gtk::make_managed<MacNewTabPage>(browser_, themeColors_, chip_ ? chip_(MacModelChip::Style::field) : nullptr, [this](const std::string& text) {
            if (ask_) ask_(text, MobileTasks::AskFrom::newTabPage);
        });
        pageCard_->add_overlay(*page_);
    } else if (!shows && page_) {
        pageCard_->remove_overlay(*page_);
        page_ = nullptr;
    }
}

void MacCommandBarPresenter::focusPageAfterClose(int turnsLeft) {
    focusIdle_.disconnect();
    // A later turn: the action the bar ran may select another tab, whose page or new tab page
    // comes on screen after this.
    focusIdle_ = Glib::signal_idle().connect(
        [this, turnsLeft] {
            if (browser_.commandBar()) return false;
            if (page_ && page_->get_mapped()) {
                page_->field().grab_focus_without_selecting();
                return false;
            }
            if (browser_.focusPage()) return false;
            // Starting from 10, the handler runs at most 11 times, with 10 down to 0 turns left,
            // before giving up.
            if (turnsLeft > 0) {
                focusPageAfterClose(turnsLeft - 1);
                return false;
            }
            // Still no page on screen: the keys go to no control, and the page that comes takes
            // them (the page card gives them to a page when nothing holds them).
            if (auto* root = window_.get_root()) root->unset_focus();
            return false;
        },
        Glib::PRIORITY_DEFAULT_IDLE);
}

}  // namespace morvane
