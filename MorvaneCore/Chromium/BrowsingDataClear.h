#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "MorvaneCore/CommandBar/CommandBarRanking.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/History/HistoryEntry.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

// When the engine's clear-data page clears browsing history, the same range is cleared from the
// program's own history, ranking memory and archive.
namespace morvane::BrowsingDataClear {

inline constexpr std::string_view pageURL = "chrome://settings/clearBrowserData";
inline constexpr std::string_view historyDataType = "browser.clear_data.browsing_history";

// The time range that clearing browsing data covers.
struct Range {
    enum class Kind { since, before, allTime };
    Kind kind = Kind::allTime;
    Date date{};  // unused for allTime

    static Range since(Date d) { return {Kind::since, d}; }
    static Range before(Date d) { return {Kind::before, d}; }
    static Range allTime() { return {}; }
    bool contains(Date d) const;
    friend bool operator==(const Range& a, const Range& b) { return a.kind == b.kind && (a.kind == Kind::allTime || a.date == b.date); }
};

// The range of the engine's period code (0 to 6), when the request clears browsing history.
std::optional<Range> historyRange(const std::vector<std::string>& dataTypes, std::int64_t timePeriod, Date now);
// From the request's arguments: [[data types...], period code].
std::optional<Range> historyRange(std::string_view messageJSON, Date now);

using HistoryTable = std::map<std::string, HistoryEntry>;
// The history is taken by value so a caller that stores the result in its place can move it in:
// the cleared entries are then removed without copying the kept ones.
std::pair<HistoryTable, RankingData> clearing(const Range& range, HistoryTable history, const RankingData& ranking);

// The archive records that survive clearing `range`, in their order.
std::vector<ArchivedItem> keptArchive(const std::vector<ArchivedItem>& archive, const Range& range);

}  // namespace morvane::BrowsingDataClear
