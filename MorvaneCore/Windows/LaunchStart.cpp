/*
 * Sorts a launch into one kind, on which opening with a new tab depends.
 */
#include "MorvaneCore/Windows/LaunchStart.h"

namespace morvane {

namespace LaunchStart {

Launch launch(bool firstRun, bool automaticUpdate, bool withLinks) {
    // Earlier tests win: a first run with links is still firstRun.
    if (firstRun) return Launch::firstRun;
    if (automaticUpdate) return Launch::automaticUpdate;
    if (withLinks) return Launch::forLink;
    return Launch::opened;
}

bool startsOnNewTab(bool enabled, Launch launch) { return enabled && launch == Launch::opened; }

}  // namespace LaunchStart

}  // namespace morvane
