#pragma once

namespace morvane {

// What the home screen shows when no page is open, and how the bottom bar sits over it.
struct MobileEmptyHome {
    bool showsDots = false;
    bool showsLogo = false;
    bool showsSearchHint = false;
    bool barFloats = false;
    bool barShowsTabRow = false;

    MobileEmptyHome(bool home, bool searching, bool incognitoSearch, bool pulling);

    // No tab on screen and none in the tab row.
    static bool isHome(bool tabOnScreen, int rowTabs) { return !tabOnScreen && rowTabs == 0; }

    bool operator==(const MobileEmptyHome&) const = default;
};

}  // namespace morvane
