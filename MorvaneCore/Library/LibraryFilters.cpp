/*
 * Tests one item against a filter's sets; an archived item has to pass both of its own.
 */
#include "MorvaneCore/Library/LibraryFilters.h"

#include <algorithm>

namespace morvane {

bool ArchiveFilter::shows(const ArchivedItem& item) const {
    if (!closed.empty()) {
        const Closed kind = item.reason == ArchiveReason::automatic ? Closed::automatic : Closed::manual;
        if (!closed.contains(kind)) return false;
    }
    if (places.empty()) return true;
    std::optional<Place> place;
    // The little window takes precedence over a space id. An item with neither is hidden as soon
    // as places has an entry.
    if (item.fromLittleWindow == true) place = LittleWindow{};
    else if (item.sourceSpaceID) place = *item.sourceSpaceID;
    return place && places.contains(*place);
}

bool DownloadFilter::shows(const std::optional<std::string>& profile) const {
    return profiles.empty() || profiles.contains(profile.value_or(""));
}

}  // namespace morvane
