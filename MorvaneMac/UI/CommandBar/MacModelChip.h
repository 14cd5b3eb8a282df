#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneKit/Providers/ProviderID.h"

namespace morvane {

class MacAgentSettings;

// The chip naming the model the agent will use; a menu of the provider's models where there
// is a choice. Holds nothing: every draw reads the settings anew.
class MacModelChip : public Gtk::Box {
public:
    enum class Style { footer, field };

    // What the chip reads of the agent settings.
    struct Facts {
        struct LocalAgent {
            std::string name;  // "Claude Code", "Codex"
            bool isClaudeCode = false;
            std::string model;  // may be empty
        };
        std::optional<LocalAgent> local;
        ProviderID provider = ProviderID::anthropic;
        std::string model;
        std::string modelLabel;
    };
    struct Entry {
        std::string id;
        std::string label;
        bool operator==(const Entry&) const = default;
    };

    static std::string title(const Facts& facts);
    static bool anthropic(const Facts& facts);
    static bool picks(const Facts& facts);
    // The menu's entries: the preset's models, then the current id when it is none of them.
    static std::vector<Entry> entries(const Facts& facts);

    // `read` gives the current settings; `choose` writes a model id through them.
    MacModelChip(Style style, std::function<Facts()> read, std::function<void(const std::string&)> choose);

    // A chip over the agent settings, redrawn whenever what it shows of them changes.
    static std::unique_ptr<MacModelChip> overSettings(Style style, MacAgentSettings& settings);

    // Redraws from the settings.
    void refresh();

private:
    Style style_;
    std::function<Facts()> read_;
    std::function<void(const std::string&)> choose_;
    Gtk::MenuButton button_;
    Gtk::Box face_;
    Gtk::DrawingArea dot_;
    Gtk::Label title_;
    Gtk::Image chevron_;
    Gtk::Popover popover_;
    Gtk::Box menu_{Gtk::Orientation::VERTICAL};
    bool anthropic_ = true;
    ObservationToken watch_;
};

}  // namespace morvane
