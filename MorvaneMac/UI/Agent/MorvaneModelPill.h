#pragma once
#include <functional>
#include <map>
#include <memory>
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
class PadKeySheet;

// The composer's pill naming the model in use; its menu picks what the agent runs on (a
// provider's key or a local coding agent), the model, the thinking level, or opens the settings.
class MorvaneModelPill : public AgentMenuButton {
public:
    // What the pill reads of the agent and its settings.
    struct Facts {
        bool needsKey = false;
        bool readingKeys = false;  // the keys are still being read from the keyring
        std::optional<LocalAgentCLI> local;
        std::string localModel;
        ProviderID provider = ProviderID::anthropic;
        std::string model;
        std::string modelLabel;
        std::map<ProviderID, bool> hasKey;
        std::map<ProviderID, bool> locked;  // the key is kept in a locked keyring
        std::vector<LocalAgentCLI> installed;
        std::string effort;
        bool operator==(const Facts&) const = default;
    };
    static Facts read(const MacAgent& agent);
    static std::string label(const Facts& facts);
    // A local agent's model names: its fixed list, then the chosen one when it is not in it.
    static std::vector<std::string> cliModels(LocalAgentCLI cli, const std::string& chosen);
    // The menu, with the writes it makes through the settings. A provider without a key is not
    // switched to: `addKey` is asked for its key, and the current model stays until one is saved.
    // A provider whose key is locked away asks the keyring to unlock first.
    static std::vector<AgentMenuRow> rows(const Facts& facts, MacAgentSettings& settings, std::function<void()> openSettings,
                                          std::function<void(ProviderID)> addKey = nullptr);

    MorvaneModelPill(MacAgent& agent, std::function<void()> openSettings);
    ~MorvaneModelPill() override;
    // The key sheet opened from the menu, while it is open.
    PadKeySheet* keySheet() const { return sheet_; }

private:
    void openKeySheet(ProviderID provider);
    void closeKeySheet();
    void sheetDismissed(ProviderID provider);
    MacAgentSettings& settings_;
    std::unique_ptr<Gtk::Window> sheetWindow_;
    PadKeySheet* sheet_ = nullptr;

    Gtk::Box face_{Gtk::Orientation::HORIZONTAL, 4};
    Gtk::Label title_;
    ObservationToken watch_;
};

}  // namespace morvane
