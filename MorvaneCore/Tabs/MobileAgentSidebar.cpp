#include "MorvaneCore/Tabs/MobileAgentSidebar.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileAgentSidebar {

Destination Destination::from(std::string_view text) {
    const std::string trimmed = Text::trimmingWhitespaceAndNewlines(text);
    const std::string lowered = Text::lowercased(trimmed);
    if (lowered == "favorites" || lowered == "favourites") return {Kind::favorites, {}};
    if (lowered == "pinned") return {Kind::pinned, {}};
    if (lowered == "today") return {Kind::today, {}};
    return {Kind::folder, trimmed};
}

}  // namespace morvane::MobileAgentSidebar
