#pragma once
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/AutoArchiveThreshold.h"

// Which tabs a device's auto-archiving took, as its manifests list them, and which of another
// device's auto-archivings this device does not follow.
namespace morvane::SyncAutoArchive {

inline constexpr double listedFor = 2'592'000;  // seconds an auto-archived tab stays listed

// The tabs archived less than `listedFor` ago (a future date counts), each at its latest date.
std::map<UUID, Date> listed(const std::vector<std::pair<UUID, Date>>& archived, Date now);

// The tabs of `archived` (archived elsewhere) this device saw in use less than its own
// threshold before they were archived, and every one it saw when its choice is never.
std::unordered_set<UUID> undone(const std::map<UUID, Date>& archived, const std::unordered_map<UUID, Date>& seen,
                                const std::function<AutoArchiveChoice(const UUID&)>& limit);

}  // namespace morvane::SyncAutoArchive
