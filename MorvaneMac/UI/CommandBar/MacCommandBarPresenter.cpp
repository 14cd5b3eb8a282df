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
    changed_.disconnect();
    idle_.disconnect();
    if (bar_) window_.remove_overlay(*bar_);
    if (page_ && pageCard_) pageCard_->remove_overlay(*page_);
}

void MacCommandBarPresenter::setPageCard(Gtk::Overlay* pageCard) {
    if (pageCard == pageCard_) return;
    if (page_ && pageCard_) pageCard_->remove_overlay(*page_);
    page_ = nullptr;
    pageCard_ = pageCard;
    sync();
}

void MacCommandBarPresenter::schedule() {
    if (idle_.connected()) return;
    idle_ = Glib::signal_idle().connect(
        [this] {
            sync();
            return false;
        },
        Glib::PRIORITY_HIGH_IDLE);
}

void MacCommandBarPresenter::sync() {
    idle_.disconnect();
    const auto mode = browser_.commandBar();
    if (mode != barMode_ || (mode && !bar_)) {
        if (bar_) {
            window_.remove_overlay(*bar_);
            bar_ = nullptr;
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

}  // namespace morvane
