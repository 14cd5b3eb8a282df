#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Settings/MacSettings.h"

namespace morvane {

class MacBrowser;
class MacSettingsChrome;

// The frame of one settings page: the section's heading over a centred column of cards, all
// scrolling; brings the highlighted setting into view and clears the highlight 1.6 s later.
class PadSettingsPageView : public Gtk::ScrolledWindow {
public:
    PadSettingsPageView(std::shared_ptr<MacBrowser> browser, MobilePadSettingsSection section, Gtk::Widget* accessory = nullptr);
    ~PadSettingsPageView() override;
    void add(Gtk::Widget& content);

    // The widget inside `root` that shows the setting `id`: its row, its button or its card.
    static Gtk::Widget* find(Gtk::Widget& root, const std::string& id);
    // Scrolls the target's scroller so the target sits in the middle; false until it is laid out.
    static bool scrollTo(Gtk::Widget& target);
    // Jumps to the highlighted setting inside `root`, then clears the highlight if it is unchanged.
    static void jump(std::shared_ptr<MacBrowser> browser, Gtk::Widget& root);

private:
    std::shared_ptr<MacBrowser> browser_;
    Gtk::Box column_{Gtk::Orientation::VERTICAL, 26};
    sigc::connection changed_;
    std::optional<std::string> jumped_;
};

// A titled group of rows with dividers between them and an optional footer.
class PadSettingsCard : public Gtk::Box {
public:
    PadSettingsCard(std::optional<std::string> title, std::optional<std::string> footer, std::optional<std::string> id);
    void add(Gtk::Widget& row);
    int rows() const { return rows_; }

private:
    Gtk::Box body_{Gtk::Orientation::VERTICAL};
    int rows_ = 0;
};

// One row of a card: title and detail on the left, a control at the right end; washed violet
// while the settings highlight names its id.
class PadSettingsRow : public Gtk::Box {
public:
    PadSettingsRow(MacSettingsChrome& chrome, const std::string& title, std::optional<std::string> detail, std::optional<std::string> id,
                   Gtk::Widget* trailing = nullptr);
    Gtk::Label& detailLabel() { return detail_; }

protected:
    // Too narrow for the control beside the words, the row puts it under them.
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    struct Widths {
        int columnMinimum = 0, columnNatural = 0, trailingMinimum = 0, trailingNatural = 0;
    };
    Widths widths() const;
    bool sideBySide(int width) const;
    Gtk::Label detail_;
    Gtk::Box* column_ = nullptr;
    Gtk::Widget* trailing_ = nullptr;
};

namespace PadSettingsControls {

struct Choice {
    std::string label;
    std::function<void()> choose;
    bool checked = false;
    std::optional<std::string> header;  // starts a new group under this heading
};

PadSettingsRow* toggle(MacSettingsChrome& chrome, const std::string& title, std::optional<std::string> detail, const std::string& id, bool on,
                       std::function<void(bool)> set);
PadSettingsRow* picker(MacSettingsChrome& chrome, const std::string& title, std::optional<std::string> detail, const std::string& id,
                       const std::vector<std::string>& labels, int selected, std::function<void(int)> choose);
PadSettingsRow* segments(MacSettingsChrome& chrome, const std::string& title, std::optional<std::string> detail, const std::string& id,
                         const std::vector<std::string>& labels, int selected, std::function<void(int)> choose);
PadSettingsRow* button(MacSettingsChrome& chrome, const std::string& title, std::optional<std::string> detail, std::optional<std::string> id,
                       const std::string& action, bool destructive, std::function<void()> perform);
// A menu shown as quiet text with a chevron; choosing runs the choice's action.
Gtk::MenuButton* menu(const std::string& face, const std::vector<Choice>& choices, const std::string& identifier);
// Washes any widget violet while the settings highlight names `id`.
void highlight(Gtk::Widget& widget, MacSettingsChrome& chrome, const std::string& id);

}  // namespace PadSettingsControls

}  // namespace morvane
