#pragma once
#include <map>
#include <memory>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneMac/UI/Tasks/MacTaskRow.h"

namespace morvane {

class MacAgent;
class MacBrowser;

// The TASKS block of the sidebar: a heading with the new-task button over one row per task
// tab, in the tab list's order. It hides itself while the window has no task tab.
class MacTasksSection : public Gtk::Box {
public:
    MacTasksSection(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent);
    ~MacTasksSection() override;
    // The rows the section shows now.
    std::vector<MacTaskRow::Facts> rows() const;

private:
    struct Entry {
        MacTaskRow::Facts row;
        std::vector<MacTab> groupPages;  // the live run's pages, shown while unfolded
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries() const;
    void show(const std::vector<Entry>& entries);

    std::shared_ptr<MacBrowser> browser_;
    std::shared_ptr<MacAgent> agent_;
    std::map<UUID, bool> folds_;
    Gtk::Box rows_{Gtk::Orientation::VERTICAL, 2};
    std::vector<Entry> shown_;
    ObservationToken watch_;
    sigc::connection renames_, refold_;
};

}  // namespace morvane
