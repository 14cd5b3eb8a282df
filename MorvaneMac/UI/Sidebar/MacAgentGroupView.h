#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Tabs/MacTab.h"

namespace morvane {

class MacBrowser;
class PadRainbowRing;

// One tab a run opened, in the run's group: its favicon and title, and a mark for whether the
// agent has not yet worked in it, works in it now, is done with it, or the user keeps it.
class MacAgentGroupRow : public Gtk::Box {
public:
    MacAgentGroupRow(MacTab tab, MacAgentGroup::RowState state, bool selected, Glib::RefPtr<Gdk::Paintable> icon, bool dark,
                     std::function<void()> select, std::function<void()> toggleKeep, std::function<void()> close);
    MacAgentGroup::RowState state() const { return state_; }
    void setHovering(bool hovering);
    // What the accessory shows now: "pin.fill", "pin", or the state's mark ("waiting", "working", "done").
    std::string accessory() const { return accessory_; }
    // The accessible value of the row's state.
    static std::string value(MacAgentGroup::RowState state);
    // The first item of the row's context menu, also the name of its accessible action.
    static std::string keepTitle(MacAgentGroup::RowState state);

private:
    void updateAccessory();
    MacTab tab_;
    MacAgentGroup::RowState state_;
    bool selected_, dark_, hovering_ = false;
    std::function<void()> select_, toggleKeep_, close_;
    std::string accessory_;
    Gtk::Box accessoryBox_;
};

// A live run's tabs in the sidebar: the home tab's row, one indented row per tab the run
// opened, and a footer that tells what closes when the task ends, in a card with a turning
// rainbow ring.
class MacAgentGroupView : public Gtk::Widget {
public:
    struct Inputs {
        std::shared_ptr<MacBrowser> browser;
        MacAgentGroup group;
        MacTab home;
        std::string status;
        bool running = true;
        std::optional<UUID> working;
        bool dark = false;
        Gtk::Widget* homeRow = nullptr;  // shown in place of the standard home row
        std::function<void(Gtk::Widget& at, double x, double y)> homeMenu;
    };
    explicit MacAgentGroupView(Inputs inputs);
    ~MacAgentGroupView() override;
    PadRainbowRing& ring() { return *ring_; }

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& mb, int& nb) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void releaseChildren();
    sigc::connection disposed_;
    Inputs inputs_;
    Gtk::Box column_{Gtk::Orientation::VERTICAL, 2};
    PadRainbowRing* ring_;
};

}  // namespace morvane
