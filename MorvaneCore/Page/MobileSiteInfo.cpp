#include "MorvaneCore/Page/MobileSiteInfo.h"

namespace morvane::MobileSiteInfo {

std::string cookiesValue(std::optional<int> count) {
    return count ? std::to_string(*count) + " stored" : "\u2026";
}

}  // namespace morvane::MobileSiteInfo
