#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/History/HistoryEntry.h"

namespace morvane {

// Per tab: whether a title change may still retitle the visit's history record. Changes are
// taken while a load runs and for `window` seconds after it ended, at most `maxChanges` a visit.
struct HistoryTitle {
    static constexpr double window = 5;
    static constexpr int maxChanges = 10;

    bool loading = false;
    std::optional<Date> loadEnded;
    int changes = 0;
    std::optional<std::string> visit;  // the history key of the current visit's record

    void started() { loading = true; }
    void stopped() { loading = false; }
    void finished(Date at, std::string visitKey);
    void leaves();
    // Asked at each title change; counts the change when it answers true.
    bool takes(Date now);
    // The record with the trimmed title, or none when nothing is to change.
    static std::optional<HistoryEntry> retitled(const std::optional<HistoryEntry>& record, std::string_view title);

    bool operator==(const HistoryTitle&) const = default;
};

// How commands reach the engine's own history page.
namespace HistoryPage {
inline constexpr std::string_view url = "chrome://history";
inline constexpr std::string_view action = "viewArchive";
inline constexpr std::string_view triggers[] = {"history", "show history", "browsing history"};
}  // namespace HistoryPage

}  // namespace morvane
