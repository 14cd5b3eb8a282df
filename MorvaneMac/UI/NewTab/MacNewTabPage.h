#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Tabs/MacNewTab.h"
#include "MorvaneMac/UI/CommandBar/MacCommandBarHost.h"
#include "MorvaneMac/UI/CommandBar/MacCommandBarView.h"

namespace morvane {

// The page a blank tab shows: one field for an address, a search or a task, the mode switch
// deciding what Return does with it, the model chip, starter prompts and key hints.
class MacNewTabPage : public Gtk::Overlay {
public:
    MacNewTabPage(MacCommandBarHost& browser, std::vector<RGBA> themeColors, std::unique_ptr<MacModelChip> chip,
                  MacCommandBarHost::Ask ask);
    ~MacNewTabPage() override;

    // Return in the field and the send button.
    void run();

    Gtk::Entry& field() { return field_; }
    MacNewTab::Mode mode() const { return mode_; }
    void setMode(MacNewTab::Mode mode);
    Gtk::Button& sendButton() { return send_; }
    // The accessibility label of the send button: "Ask Morvane" or "Go".
    const std::string& sendLabel() const { return sendLabel_; }
    Gtk::Button& starter(std::size_t index) { return *starters_.at(index); }
    Gtk::Button& modeButton(MacNewTab::Mode mode) { return *modeButtons_.at(static_cast<std::size_t>(mode)); }

private:
    // A column that asks for 560 points across and takes less when the page is narrower.
    class Column : public Gtk::Box {
    public:
        Column() : Gtk::Box(Gtk::Orientation::VERTICAL) {}

    protected:
        void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                           int& naturalBaseline) const override;
    };

    void update();
    void drawBackdrop(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);

    MacCommandBarHost& browser_;
    std::vector<RGBA> themeColors_;
    std::unique_ptr<MacModelChip> chip_;
    MacCommandBarHost::Ask ask_;
    MacNewTab::Mode mode_ = MacNewTab::Mode::automatic;

    Gtk::DrawingArea backdrop_;
    Gtk::ScrolledWindow scroller_;
    Column column_;
    Gtk::DrawingArea orb_;
    Gtk::Label title_;
    Gtk::Label date_;
    Gtk::Box card_{Gtk::Orientation::VERTICAL};
    Gtk::Entry field_;
    Gtk::Box controls_;
    Gtk::Box modes_;
    std::array<Gtk::Button*, 3> modeButtons_{};
    Gtk::Button send_;
    Gtk::Box starterRow_;
    std::array<Gtk::Button*, 3> starters_{};
    Gtk::Label hints_;
    std::string sendLabel_;
    sigc::connection focusIdle_;
    sigc::connection appearanceChanged_;
};

}  // namespace morvane
