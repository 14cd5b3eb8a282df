#pragma once
#include <string>
#include <vector>

#include "MorvaneCore/Style/StyleColor.h"
#include "MorvaneKit/Local/LocalAgentCLI.h"
#include "MorvaneKit/Providers/ProviderID.h"

namespace morvane {

class MacAgentSettings;

// What a row of the library's models card shows, and what choosing it changes, read from the
// agent settings each time so a change made anywhere shows at once.
namespace ModelRowRules {

struct Look {
    std::string letter;  // the first character of the label
    StyleColor tile;
    std::string label, detail;
    bool selected = false;
    bool operator==(const Look&) const = default;
};
Look look(ProviderID provider, const MacAgentSettings& settings);
Look look(LocalAgentCLI cli, const MacAgentSettings& settings);
StyleColor tile(ProviderID provider);
StyleColor tile(LocalAgentCLI cli);
// "morvane-library-model-anthropic", "morvane-library-model-claudeCode"
std::string identifier(ProviderID provider);
std::string identifier(LocalAgentCLI cli);

// The provider's models for its context menu, in the preset's order, the chosen one checked.
struct MenuItem {
    std::string id, label;
    bool checked = false;
    bool operator==(const MenuItem&) const = default;
};
std::vector<MenuItem> menu(ProviderID provider, const MacAgentSettings& settings);
// The provider's model id in use: the stored one, else the preset's default.
std::string chosenModel(ProviderID provider, const MacAgentSettings& settings);

// A click on a provider row: no local program, that provider, its model unchanged.
void choose(ProviderID provider, MacAgentSettings& settings);
// A model from a provider's menu: the provider first, as the model is stored under it.
void chooseModel(ProviderID provider, const std::string& model, MacAgentSettings& settings);
// A click on a local program's row; the provider stays as it is.
void choose(LocalAgentCLI cli, MacAgentSettings& settings);

}  // namespace ModelRowRules

}  // namespace morvane
