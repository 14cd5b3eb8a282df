#include "MorvaneCore/Tablet/MobileCoachMark.h"

namespace morvane::MobileCoachMark {

bool shows(bool startersShown, bool offersBrowseForMe) { return startersShown && offersBrowseForMe; }

Path path(Point from, Point chipTop) {
    const double bend = from.y + bendDrop;
    return {from, {from.x, bend}, {chipTop.x, bend}, {chipTop.x, chipTop.y - tipGap}};
}

}  // namespace morvane::MobileCoachMark
