#include "MorvaneMac/UI/Library/ModelRowRules.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Library/MacLibrary.h"
#include "MorvaneKit/Local/LocalAgentCLIs.h"
#include "MorvaneKit/Providers/MobileGatewayModels.h"
#include "MorvaneKit/Providers/ProviderCatalog.h"
#include "MorvaneMac/Agent/MacAgentSettings.h"

namespace morvane::ModelRowRules {

namespace {
StyleColor hex(unsigned v) { return StyleColor{((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, 1}; }
std::string first(const std::string& text) {
    auto list = Text::graphemes(text);
    return list.empty() ? std::string() : list.front();
}
}  // namespace

StyleColor tile(ProviderID provider) {
    switch (provider) {
    case ProviderID::anthropic: return hex(0xD97757);
    case ProviderID::deepseek: return hex(0x4D6BFE);
    case ProviderID::mimo: return hex(0xFF6900);
    case ProviderID::opencode: return hex(0x211E1E);
    }
    return hex(0x211E1E);
}

StyleColor tile(LocalAgentCLI cli) { return cli == LocalAgentCLI::claudeCode ? hex(0xD97757) : hex(0x211E1E); }

std::string identifier(ProviderID provider) { return "morvane-library-model-" + std::string(rawValue(provider)); }
std::string identifier(LocalAgentCLI cli) { return "morvane-library-model-" + std::string(rawValue(cli)); }

std::string chosenModel(ProviderID provider, const MacAgentSettings& settings) {
    const auto& models = settings.models();
    if (auto found = models.find(provider); found != models.end()) return found->second;
    return ProviderCatalog::preset(provider).defaultModel;
}

Look look(ProviderID provider, const MacAgentSettings& settings) {
    const auto preset = ProviderCatalog::preset(provider);
    const bool selected = !settings.local() && settings.provider() == provider;
    const std::string chosen = chosenModel(provider, settings);
    std::string name;
    if (auto model = preset.model(chosen)) name = model->label;
    else if (chosen.empty()) name = preset.shortName;
    else if (preset.isGateway()) name = MobileGatewayModels::label(chosen);
    else name = chosen;
    return {first(name), tile(provider), name, MacLibrary::modelDetail(selected, preset.name, settings.apiKey(provider).has_value()),
            selected};
}

Look look(LocalAgentCLI cli, const MacAgentSettings& settings) {
    const bool selected = settings.local() == cli;
    const std::string name(LocalAgentCLIs::name(cli));
    const std::string model = settings.localModel(cli);
    const std::string label = model.empty() ? name : name + " \u00B7 " + model;
    const std::string detail = selected ? MacLibrary::modelDetail(true, name, true) : MacLibrary::localModelDetail;
    return {first(name), tile(cli), label, detail, selected};
}

std::vector<MenuItem> menu(ProviderID provider, const MacAgentSettings& settings) {
    const std::string chosen = chosenModel(provider, settings);
    std::vector<MenuItem> items;
    for (const auto& model : ProviderCatalog::preset(provider).models) items.push_back({model.id, model.label, model.id == chosen});
    return items;
}

void choose(ProviderID provider, MacAgentSettings& settings) {
    settings.setLocal(std::nullopt);
    settings.setProvider(provider);
}

void chooseModel(ProviderID provider, const std::string& model, MacAgentSettings& settings) {
    settings.setLocal(std::nullopt);
    settings.setProvider(provider);
    settings.setModel(model);
}

void choose(LocalAgentCLI cli, MacAgentSettings& settings) { settings.setLocal(cli); }

}  // namespace morvane::ModelRowRules
