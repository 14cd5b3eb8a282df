#include "MorvaneCore/Page/MobilePageBehindSearch.h"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace MobilePageBehindSearch {

Transform transform(Size page, double safeTop) {
    if (!(page.width > 0)) return {};
    const double scale = (page.width - 2 * sideInset) / page.width;
    return {scale, safeTop - page.height * (1 - scale) / 2};
}

Transform transform(Size page, double safeTop, double progress) {
    const double p = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    const Transform full = transform(page, safeTop);
    return {1 + (full.scale - 1) * p, full.shiftDown * p};
}

}  // namespace MobilePageBehindSearch

}  // namespace morvane
