#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/History/HistoryEntry.h"
#include "MorvaneCore/Import/ImportReport.h"

namespace morvane {

// Addresses typed in a Chromium-family browser, carried into this browser's history table so
// that they rank as typed from the start.
namespace ImportedTypedHistory {

struct Row {
    std::string url;
    std::string title;
    std::int64_t typedCount = 0;
    std::int64_t visitCount = 0;
    Date lastVisit;
    bool operator==(const Row&) const = default;
};

inline constexpr int limit = 1000;
inline constexpr std::string_view query =
    "SELECT url, title, typed_count, visit_count, last_visit_time FROM urls\n"
    "WHERE hidden = 0 AND typed_count > 0 ORDER BY typed_count DESC LIMIT 1000";

// Microseconds since 1601-01-01 UTC; a stamp before the clock's range gives its earliest moment.
Date chromiumDate(std::int64_t microseconds);

using HistoryTable = std::map<std::string, HistoryEntry, std::less<>>;
// The records to write, each new or changed, in the order their addresses first appear.
std::vector<HistoryEntry> merging(const std::vector<Row>& rows, const HistoryTable& table, const std::optional<UUID>& profile);

// What one read may take of a file another program wrote: its time, and the size of each value.
inline constexpr std::chrono::milliseconds readBudget{10'000};
inline constexpr std::size_t maxURLBytes = 64 * 1024;    // a longer address is no typed one: its row is skipped
inline constexpr std::size_t maxTitleBytes = 4 * 1024;   // a longer title is cut at a character's end

// Runs `query` on a copy of a `History` database (the browser that owns it keeps it locked), taken
// with its `-wal` and `-journal` so a copy made while that browser writes reads as a whole state.
// The copy is opened defensively, with no value over 1 MiB, at most `limit` rows and `budget` of
// time; what the query reads calls no function (a view's or a computed column's), so no single
// step of it outlasts the budget. A file that is not such a database, a query that would call a
// function, or one that runs out of time, gives the report's unreadable skip and no rows.
std::expected<std::vector<Row>, ImportSkip> read(const std::filesystem::path& historyFile,
                                                 std::chrono::milliseconds budget = readBudget);

}  // namespace ImportedTypedHistory

}  // namespace morvane
