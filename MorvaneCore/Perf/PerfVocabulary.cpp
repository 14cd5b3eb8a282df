/*
 * Sorts renderer exit statuses into crashes and others, and processes into kinds, by exact,
 * case-sensitive text matches.
 */
#include "MorvaneCore/Perf/PerfVocabulary.h"

#include <algorithm>

namespace morvane {

bool PerfCounters::isPageCrash(std::string_view status) {
    return std::ranges::find(pageCrashes, status) != pageCrashes.end();
}

PerfProcessKind PerfProcessKinds::of(std::string_view name, bool isSelf, std::optional<std::string_view> type) {
    if (isSelf) return PerfProcessKind::browser;
    // A given type outranks the name; an unknown or even empty one means utility.
    if (type) {
        if (*type == "renderer") return PerfProcessKind::renderer;
        if (*type == "gpu-process") return PerfProcessKind::gpu;
        return PerfProcessKind::utility;
    }
    if (!name.contains("Helper")) return PerfProcessKind::other;
    if (name.ends_with("(Renderer)")) return PerfProcessKind::renderer;
    if (name.ends_with("(GPU)")) return PerfProcessKind::gpu;
    return PerfProcessKind::utility;
}

// Must stay in step with of(): these are the names it would call utility just for want of a better
// clue.
bool PerfProcessKinds::needsType(std::string_view name) {
    return name.contains("Helper") && !name.ends_with("(Renderer)") && !name.ends_with("(GPU)");
}

}  // namespace morvane
