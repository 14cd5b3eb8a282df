/*
 * Supplies the ids, titles and order of the engine picker's entries.
 */
#include "MorvaneCore/Search/MobileSearchChoice.h"

namespace morvane {

std::string MobileSearchChoice::id() const {
    switch (kind) {
        case Kind::browseForMe: return "browse-for-me";
        // Engine ids share one space with the two fixed ids, so no engine's raw value may be
        // "custom" or "browse-for-me".
        case Kind::engine: return std::string(rawValue(engine));
        case Kind::custom: return "custom";
    }
    return {};
}

std::string MobileSearchChoice::label() const {
    switch (kind) {
        case Kind::browseForMe: return "Browse for Me";
        case Kind::engine: return std::string(morvane::label(engine));
        case Kind::custom: return "Custom";
    }
    return {};
}

std::vector<MobileSearchChoice> MobileSearchChoice::all(bool browseForMeAvailable) {
    std::vector<MobileSearchChoice> choices;
    if (browseForMeAvailable) choices.push_back(browseForMe());
    // Picker order follows allCases, so reordering that array reorders the entries.
    for (auto engine : MobileSearchEngines::allCases) choices.push_back(forEngine(engine));
    choices.push_back(custom());
    return choices;
}

}  // namespace morvane
