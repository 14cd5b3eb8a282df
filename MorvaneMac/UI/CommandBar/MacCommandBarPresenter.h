#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Tasks/MobileTasks.h"
#include "MorvaneMac/UI/CommandBar/MacCommandBarView.h"

namespace morvane {

class MacNewTabPage;

// Lays the command bar over the window while the browser holds a mode for it (a new bar for
// each mode), and the new tab page over the page card while the selected tab is blank (a new
// page each time it comes on screen). Changes are applied on the next turn of the main loop,
// so a bar or page is never removed from under its own event handler.
class MacCommandBarPresenter {
public:
    // Where the text was asked: the bar opened for the current tab, for a new tab, or the new tab page.
    using AskAgent = std::function<void(const std::string& text, MobileTasks::AskFrom from)>;

    MacCommandBarPresenter(MacCommandBarHost& browser, Gtk::Overlay& window, Gtk::Overlay* pageCard, AskAgent ask,
                           MacCommandBarOverlay::ChipFactory chip, std::vector<RGBA> themeColors = {});
    ~MacCommandBarPresenter();
    MacCommandBarPresenter(const MacCommandBarPresenter&) = delete;
    MacCommandBarPresenter& operator=(const MacCommandBarPresenter&) = delete;

    MacCommandBarOverlay* bar() const { return bar_; }
    // Where asked texts go; the agent controller installs its own.
    void setAsk(AskAgent ask) { ask_ = std::move(ask); }
    // The page card the new tab page is laid over; none shows no page.
    void setPageCard(Gtk::Overlay* pageCard);
    MacNewTabPage* newTabPage() const { return page_; }
    // Applies the browser's state now.
    void sync();

private:
    void schedule();
    // After the bar closes the keys go to the page (the new tab page's field on a blank tab), not
    // to whatever control the window would pick; the page may come on screen a few turns later.
    void focusPageAfterClose(int turnsLeft);

    MacCommandBarHost& browser_;
    Gtk::Overlay& window_;
    Gtk::Overlay* pageCard_;
    AskAgent ask_;
    MacCommandBarOverlay::ChipFactory chip_;
    std::vector<RGBA> themeColors_;
    MacCommandBarOverlay* bar_ = nullptr;
    std::optional<MacCommandBar::Mode> barMode_;
    MacNewTabPage* page_ = nullptr;
    sigc::connection changed_;
    sigc::connection idle_;
    sigc::connection focusIdle_;
};

}  // namespace morvane
