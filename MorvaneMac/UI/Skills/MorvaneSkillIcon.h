#pragma once
#include <optional>

#include <gtkmm.h>

#include "MorvaneCore/Skills/SkillFile.h"

namespace morvane {

// A skill's icon as a small rounded tile: the site's favicon once the cache has it, else the
// named symbol, else the book. Only public site names are ever looked up on the network.
class MorvaneSkillIcon : public Gtk::Box {
public:
    MorvaneSkillIcon(std::optional<SkillIcon> icon, int size);
    ~MorvaneSkillIcon() override;
    void setIcon(std::optional<SkillIcon> icon);
    // What the tile shows now: "favicon" or the symbol's name.
    const std::string& shown() const { return shown_; }

private:
    void load(bool mayFetch);

    std::optional<SkillIcon> icon_;
    int size_;
    Gtk::Image image_;
    std::string shown_;
    sigc::connection faviconsChanged_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace SkillViews {
// Loads the skill views' style sheet once per display.
void installStyle();
}

}  // namespace morvane
