#pragma once
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

namespace morvane::BrowsingDataClear {

// The time range that clearing browsing data covers.
struct Range {
    enum class Kind { since, before, allTime };
    Kind kind = Kind::allTime;
    Date date{};  // unused for allTime

    static Range since(Date d) { return {Kind::since, d}; }
    static Range before(Date d) { return {Kind::before, d}; }
    static Range allTime() { return {}; }
    friend bool operator==(const Range& a, const Range& b) { return a.kind == b.kind && (a.kind == Kind::allTime || a.date == b.date); }
};

// The archive records that survive clearing `range`, in their order.
std::vector<ArchivedItem> keptArchive(const std::vector<ArchivedItem>& archive, const Range& range);

}  // namespace morvane::BrowsingDataClear
