#pragma once
#include <functional>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/MadeFiles/MobileArtifactBar.h"

namespace morvane {

// The list of a made file's usable versions under the bar's version pill, with "Show changes"
// and "Go back to this one". It only draws what the bar hands it and calls back.
class PadArtifactVersionsPanel : public Gtk::Box {
public:
    struct Actions {
        std::function<void(std::int64_t)> pick;
        std::function<void()> showChanges, goBack;
    };
    PadArtifactVersionsPanel(const std::vector<ArtifactVersionRow>& rows, bool canShowChanges, bool canGoBack, bool dark,
                             Actions actions, Date now = std::chrono::system_clock::now());

    static std::string shortTime(Date date);

private:
    Actions actions_;
    Gtk::Label heading_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Box list_{Gtk::Orientation::VERTICAL, 2};
    Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Button changes_, restore_;
};

}  // namespace morvane
