#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/History/HistoryEntry.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

// Which history and archive rows a window's command bar suggests: only its profile's. A
// profile is an optional identifier, none standing for the default profile.
namespace morvane::CommandBarProfileScope {

using Profile = std::optional<UUID>;

// "default", or the identifier's upper-case text.
std::string key(const Profile& profile);
bool suggests(const HistoryEntry& entry, const Profile& profile);
// `source` absent: nothing is known of where the item came from.
bool suggestsArchivedFrom(const std::optional<Profile>& source, const Profile& profile);
bool suggests(const ArchivedItem& item, const std::function<Profile(const UUID&)>& spaceProfile, const Profile& profile);

// The entries that carry no profiles, each given the profiles whose engine history holds its
// address, or every profile when none does. Profiles are listed "default" first, then in
// text order; entries that already carry profiles are left out.
std::vector<HistoryEntry> attributing(const std::vector<HistoryEntry>& entries,
                                      const std::map<std::string, std::set<std::string>>& chromiumURLs);

}  // namespace morvane::CommandBarProfileScope
