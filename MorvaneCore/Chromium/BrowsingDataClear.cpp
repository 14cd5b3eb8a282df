#include "MorvaneCore/Chromium/BrowsingDataClear.h"

namespace morvane::BrowsingDataClear {

std::vector<ArchivedItem> keptArchive(const std::vector<ArchivedItem>& archive, const Range& range) {
    std::vector<ArchivedItem> kept;
    if (range.kind == Range::Kind::allTime) return kept;
    for (const auto& record : archive) {
        const bool earlier = record.archivedAt < range.date;
        if (range.kind == Range::Kind::since ? earlier : !earlier) kept.push_back(record);
    }
    return kept;
}

}  // namespace morvane::BrowsingDataClear
