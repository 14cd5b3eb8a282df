/*
 * Places the site panel under the pill and turns site facts into the short texts of its rows.
 */
#include "MorvaneCore/Page/MobileSiteInfo.h"

namespace morvane::MobileSiteInfo {

// A pill at x 100, y 50 with height 26 gives (100 - 8, 50 + 26 + 14) = (92, 90).
Point panelOrigin(const Frame& pill) { return {pill.x + leadingOffset, pill.y + pill.height + gapBelowLock}; }

std::string trackersValue(int count) { return count == 0 ? "None on this page" : std::to_string(count) + " on this page"; }

std::string locationValue(LocationAccess access) {
    return access == LocationAccess::asks ? "Ask every time" : "Off in " + std::string(PlatformWords::systemSettings);
}

std::string cookiesValue(std::optional<int> count) {
    // Zero is a finished count and reads "0 stored"; only a missing count shows the ellipsis.
    return count ? std::to_string(*count) + " stored" : "\u2026";
}

std::string scheme(MobilePageSecurity security) { return security == MobilePageSecurity::insecure ? "HTTP" : "HTTPS"; }

}  // namespace morvane::MobileSiteInfo
