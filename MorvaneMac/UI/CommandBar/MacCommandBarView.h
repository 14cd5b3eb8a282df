#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <gtkmm.h>

#include "MorvaneMac/UI/CommandBar/MacCommandBarModel.h"
#include "MorvaneMac/UI/CommandBar/MacCommandField.h"
#include "MorvaneMac/UI/CommandBar/MacModelChip.h"

namespace morvane {

struct RGBA {
    double r, g, b, a = 1.0;
};

// The command bar's panel: the field row, the rows and the footer with the model chip.
class MacCommandBarView : public Gtk::Box {
public:
    static const std::array<RGBA, 5>& rainbow();

    MacCommandBarView(MacCommandBarModel& model, std::unique_ptr<MacModelChip> chip);
    ~MacCommandBarView() override;

    // The height the panel may use; bounds the list.
    void setRoom(double room);
    MacCommandField& field() { return *field_; }
    // The row widgets in list order, for tests and scrolling.
    const std::vector<Gtk::Widget*>& rowWidgets() const { return rowWidgets_; }

private:
    void rebuild();
    void scrollToSelection();
    Gtk::Widget* makeRow(const MacCommandBar::Row& row, bool selected);
    Gtk::Widget* makeAskRow(const MacCommandBar::Row& row, bool selected);
    void updateListBound();

    MacCommandBarModel& model_;
    Gtk::Box fieldRow_;
    Gtk::Image magnifier_;
    std::unique_ptr<MacCommandField> field_;
    Gtk::Label escChip_;
    Gtk::Separator divider_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Box list_{Gtk::Orientation::VERTICAL};
    Gtk::Box footer_;
    std::unique_ptr<MacModelChip> chip_;
    std::vector<Gtk::Widget*> rowWidgets_;
    double room_ = 600;
    sigc::connection changed_;
    sigc::connection scroll_;
};

// The dimmed layer under the panel; a click on it hides the bar.
class MacCommandBarBackdrop : public Gtk::Box {
public:
    explicit MacCommandBarBackdrop(std::function<void()> onClick);

private:
    std::function<void()> onClick_;
};

// The full-window layer of the command bar: backdrop and panel, and the owner of the
// panel's model for one showing of the bar.
class MacCommandBarOverlay : public Gtk::Overlay {
public:
    using ChipFactory = std::function<std::unique_ptr<MacModelChip>(MacModelChip::Style)>;
    MacCommandBarOverlay(MacCommandBarHost& browser, MacCommandBar::Mode mode, ChipFactory chip, MacCommandBarHost::Ask ask,
                         std::unique_ptr<MacSuggestionService> suggestions = nullptr);
    ~MacCommandBarOverlay() override;

    MacCommandBarModel& model() { return *model_; }
    MacCommandBarView& panel() { return *panel_; }

private:
    bool placePanel(Gtk::Widget* widget, Gdk::Rectangle& allocation);

    MacCommandBarHost& browser_;
    std::unique_ptr<MacCommandBarModel> model_;
    std::unique_ptr<MacCommandBarBackdrop> backdrop_;
    std::unique_ptr<MacCommandBarView> panel_;
    sigc::connection hostChanged_;
    sigc::connection redraw_;
};

// Loads the command bar's and new tab page's look once per display.
void loadCommandBarStyle();

}  // namespace morvane
