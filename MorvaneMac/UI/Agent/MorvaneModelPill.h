#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneKit/Local/LocalAgentCLI.h"
#include "MorvaneKit/Providers/ProviderID.h"
#include "MorvaneMac/UI/Agent/AgentMenuButton.h"

namespace morvane {

class MacAgent;
class MacAgentSettings;

// The composer's pill naming the model in use; its menu picks what the agent runs on (a
// provider's key or a local coding agent), the model, the thinking level, or opens the settings.
class MorvaneModelPill : public AgentMenuButton {
public:
    // What the pill reads of the agent and its settings.
    struct Facts {
        bool needsKey = false;
        std::optional<LocalAgentCLI> local;
        std::string localModel;
        ProviderID provider = ProviderID::anthropic;
        std::string model;
        std::string modelLabel;
        std::map<ProviderID, bool> hasKey;
        std::vector<LocalAgentCLI> installed;
        std::string effort;
        bool operator==(const Facts&) const = default;
    };
    static Facts read(const MacAgent& agent);
    static std::string label(const Facts& facts);
    // A local agent's model names: its fixed list, then the chosen one when it is not in it.
    static std::vector<std::string> cliModels(LocalAgentCLI cli, const std::string& chosen);
    // The menu, with the writes it makes through the settings.
    static std::vector<AgentMenuRow> rows(const Facts& facts, MacAgentSettings& settings, std::function<void()> openSettings);

    MorvaneModelPill(MacAgent& agent, std::function<void()> openSettings);

private:
    Gtk::Box face_{Gtk::Orientation::HORIZONTAL, 4};
    Gtk::Label title_;
    ObservationToken watch_;
};

}  // namespace morvane
