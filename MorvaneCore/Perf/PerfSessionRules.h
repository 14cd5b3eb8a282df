#pragma once
#include <map>
#include <optional>
#include <string>

#include "MorvaneCore/Perf/PerfHistory.h"
#include "MorvaneCore/Perf/PerfRecords.h"

namespace morvane::PerfSessionRules {

// QOR_PERF="0" switches recording off; the environment never switches it on.
bool recording(bool setting, const std::map<std::string, std::string>& environment);
bool writesFiles(bool owner, bool recording);
// A marker left behind means the run before did not end cleanly; without one, the history's word.
std::optional<PerfPreviousSession> previous(const std::optional<PerfSessionMarker>& marker, const PerfHistory& history);

}  // namespace morvane::PerfSessionRules
