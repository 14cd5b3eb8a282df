#include "MorvaneMac/App/MacMenuChords.h"

#include <cctype>

namespace morvane {

std::string MacMenuChords::accelerator(std::string_view key, int modifiers) {
    std::string text;
    for (const auto& m : modifierMappings)
        if (modifiers & m.bit) text += m.accelerator;
    for (const auto& k : keyNames)
        if (k.key == key) return text + std::string(k.name);
    std::string name;
    for (char c : key) name += char(std::tolower(static_cast<unsigned char>(c)));
    return text + name;
}

std::vector<std::string> MacMenuChords::accelerators(std::string_view action, std::string_view key, int modifiers) {
    std::vector<std::string> out;
    for (const auto& k : platformKeys)
        if (k.action == action) out.emplace_back(k.accelerator);
    if (key.empty()) return out;
    // The menu names the first key. The desktop keeps many Super chords for itself (Super+Tab
    // switches windows), so one of those comes after the platform's own key for the action.
    const auto own = accelerator(key, modifiers);
    if (own.find("<Super>") != std::string::npos) out.push_back(own);
    else out.insert(out.begin(), own);
    return out;
}

std::optional<std::string_view> MacMenuChords::buttonAction(unsigned button) {
    if (button == 8) return "goBack";
    if (button == 9) return "goForward";
    return std::nullopt;
}

}  // namespace morvane
