#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Profiles/SiteProfiles.h"

namespace morvane {

// The saved state of one browser window of the desktop edition.
struct WindowSession {
    UUID id = UUID::random();
    std::optional<UUID> focusedSpaceID;
    std::map<UUID, UUID> selectedTabPerSpace;  // space -> the tab selected in it in this window
    std::optional<std::string> frame;          // made and read by the front end, stored untouched
    bool sidebarVisible = true;
    bool fullScreen = false;
    bool isIncognito = false;

    // The keys in their stored order; absent optionals are left out.
    OrderedJson toJSON() const;

    bool operator==(const WindowSession&) const = default;
};

// Every key is optional; a key of the wrong kind throws JsonDecodingError. "isIncognito" is
// written but never read back, so a decoded session is never incognito.
void from_json(const Json& j, WindowSession& session);

// The desktop edition's windows and the sidebar's view state, stored as one record. Nothing
// here touches a file.
struct WindowPrefs {
    static constexpr double defaultSidebarWidth = 328;

    double sidebarWidth = defaultSidebarWidth;
    std::set<UUID> expandedFolders;
    std::set<UUID> collapsedPinnedSpaces;
    std::set<UUID> favoritesEmptyStateDismissed;
    bool searchSuggestionsNoticeDismissed = false;
    std::map<UUID, std::vector<UUID>> peekedFolders;  // folder -> its peeked items, in order
    std::vector<WindowSession> windows{WindowSession{}};
    std::optional<std::string> littleWindowSize;
    bool sidebarVisibleInNewWindows = true;
    SiteProfiles siteProfiles;

    // The keys in their stored order; "littleWindowSize" only when there is one.
    OrderedJson toJSON() const;

    // The same record keeping only the windows that are not incognito (possibly none).
    WindowPrefs withoutIncognito() const;

    // None when the text is not an object or a strict key holds the wrong kind. A malformed
    // "peekedFolders", "windows" or "siteProfiles" is replaced, never fatal; a missing, empty or
    // unreadable "windows" is rebuilt from the keys records had before windows had sessions.
    // A caller that gets none keeps the stored file rather than writing defaults over it.
    static std::optional<WindowPrefs> decode(const Json& json);

    bool operator==(const WindowPrefs&) const = default;
};

void from_json(const Json& j, WindowPrefs& prefs);  // throws JsonDecodingError where decode gives none

}  // namespace morvane
