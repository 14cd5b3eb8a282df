#include "MorvaneCore/Tablet/MobileEmptyHome.h"

namespace morvane {

MobileEmptyHome::MobileEmptyHome(bool home, bool searching, bool incognitoSearch, bool pulling) {
    if (!home) return;
    barFloats = barShowsTabRow = true;
    if (searching) {
        showsDots = !incognitoSearch;
        return;
    }
    showsDots = showsLogo = true;
    showsSearchHint = !pulling;
}

}  // namespace morvane
