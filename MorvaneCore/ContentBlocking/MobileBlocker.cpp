/*
 * Builds the notice wording that depends on a count or site.
 */
#include "MorvaneCore/ContentBlocking/MobileBlocker.h"

namespace morvane::MobileBlockerNotices {

TipTitle tipTitle(std::int64_t blocked) {
    // A negative count reads as zero: -3 gives "0 trackers" and number "0".
    std::string number = std::to_string(blocked < 0 ? 0 : blocked);
    return {"Morvane just blocked " + number + (blocked == 1 ? " tracker" : " trackers"), number};
}

std::string disabledLabel(std::string_view site) { return "Blockers disabled for " + std::string(site); }

}  // namespace morvane::MobileBlockerNotices
