/*
 * Small stateless rules that decide whether a session records, whether it writes files and what it
 * knows about the run before.
 */
#include "MorvaneCore/Perf/PerfSessionRules.h"

namespace morvane {

bool PerfSessionRules::recording(bool setting, const std::map<std::string, std::string>& environment) {
    if (auto it = environment.find("QOR_PERF"); it != environment.end() && it->second == "0") return false;
    return setting;
}

bool PerfSessionRules::writesFiles(bool owner, bool recording) { return owner && recording; }

std::optional<PerfPreviousSession> PerfSessionRules::previous(const std::optional<PerfSessionMarker>& marker, const PerfHistory& history) {
    if (!marker) return history.lastSession;
    // A marker takes precedence over the history. It carries no end time, so endedAt stays empty
    // while abnormal is true.
    return PerfPreviousSession{marker->id, marker->launch, marker->startedAt, marker->qorVersion, true, std::nullopt};
}

}  // namespace morvane
