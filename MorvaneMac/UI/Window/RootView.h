#pragma once
#include <functional>
#include <memory>
#include <optional>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Spaces/PadTheme.h"
#include "MorvaneMac/UI/PadLook/PadSpringAnimator.h"

namespace morvane {

class MacBrowser;
class MacWindowState;
class PadBackdrop;
class SidebarView;
class PageCard;
class PadResizeHandle;

// The whole content of the browser window: over the themed backdrop, the sidebar, the page
// card and the agent panel from left to right, with their widths from the window's width.
// Showing and hiding the sidebar and the panel move on springs. A window too narrow for the
// sidebar beside the panel keeps it out of the row; asked for then, it slides in over the page.
class RootView : public Gtk::Widget {
public:
    RootView(std::shared_ptr<MacBrowser> browser, MacWindowState& state);
    ~RootView() override;

    // Puts the agent's views into the panel's place, under its header: `make` builds them when
    // the panel first shows.
    void setAgentPanel(std::function<Gtk::Widget&()> make);
    bool agentPanelBuilt() const { return !makePanel_; }
    // Gives the keys to the new tab page's field; false while no such page is on screen.
    void setNewTabKeys(std::function<bool()> give) { newTabKeys_ = std::move(give); }

    // True when the agent panel shows: asked for, and the selected tab is no task page.
    bool panelShown() const;
    PageCard& pageCard() { return *card_; }
    // Whether the window still looks for the control the keys go to after the page changed.
    bool placingKeys() const { return pageKeys_.connected(); }
    SidebarView& sidebar() { return *sidebar_; }
    // Rectangles the last layout gave, in the root view's coordinates.
    Gdk::Rectangle sidebarRect() const { return sidebarRect_; }
    Gdk::Rectangle cardRect() const { return cardRect_; }
    Gdk::Rectangle panelRect() const { return panelRect_; }
    // The proposal of the resize handle, stored clamped to the room of this window width.
    void resizePanel(double proposed, bool glide);

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int&, int&) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void sync(bool animated);
    // Follows the window's width: whether the sidebar has room in the row. Inside a layout the
    // window state learns it on the next idle turn.
    void followWidth(double width, bool animated, bool inLayout);
    void followOver();
    void buildPanel();
    void releaseChildren();
    PadTheme theme() const;
    // Gives the keys to the selected page once it is on screen, while they are with nothing,
    // the sidebar (the window's first control), the page's toolbar (where GTK puts them when the
    // control that held them goes) or `leaving` (the panel going).
    void keysToThePage(Gtk::Widget* leaving, int triesLeft, int checksLeft);

    std::shared_ptr<MacBrowser> browser_;
    MacWindowState& state_;
    PadBackdrop* backdrop_;
    SidebarView* sidebar_;
    PageCard* card_;
    Gtk::Box* panel_;
    std::function<Gtk::Widget&()> makePanel_;
    std::function<bool()> newTabKeys_;
    PadResizeHandle* handle_;
    Gtk::Box* scrim_;  // under the sidebar shown over the page: a click there puts it away
    PadSpringAnimator sidebarSpring_;
    PadSpringAnimator panelSpring_;
    PadSpringAnimator widthSpring_;
    PadSpringAnimator librarySpring_;
    PadSpringAnimator overSpring_;
    bool narrow_ = false, laidOut_ = false, over_ = false;
    std::optional<UUID> overSelected_;  // the selection when the sidebar came over the page
    sigc::connection narrowIdle_, pageKeys_;
    bool panelWasShown_ = false;
    // What the keys last had on screen, so that its going away hands them back to the page.
    bool libraryWasShown_ = false;
    std::optional<UUID> selectedWas_;
    bool newTabWasShown_ = false;
    Gdk::Rectangle sidebarRect_, cardRect_, panelRect_;
    sigc::connection browserChanged_, stateChanged_, appearanceChanged_, disposed_;
    bool released_ = false;
};

}  // namespace morvane
