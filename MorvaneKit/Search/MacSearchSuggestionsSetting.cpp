/*
 * Reads a single Boolean from the user defaults.
 */
#include "MorvaneKit/Search/MacSearchSuggestionsSetting.h"

#include "MorvaneKit/Platform/UserDefaults.h"

namespace morvane::MacSearchSuggestionsSetting {

bool load(const UserDefaults& defaults) {
    const auto value = defaults.object(key);
    // The type is tested before get, so a stored number or text falls through to true.
    if (value && value->is_boolean()) return value->get<bool>();
    return true;
}

}  // namespace morvane::MacSearchSuggestionsSetting
