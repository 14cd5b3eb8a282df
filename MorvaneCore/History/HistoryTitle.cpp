/*
 * Decides whether a late page title may still update the visit's record, and builds the updated
 * record.
 */
#include "MorvaneCore/History/HistoryTitle.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

void HistoryTitle::finished(Date at, std::string visitKey) {
    loading = false;
    loadEnded = at;
    visit = std::move(visitKey);
}

void HistoryTitle::leaves() {
    visit.reset();
    // Only leaving resets the count; finishing another load does not.
    changes = 0;
}

bool HistoryTitle::takes(Date now) {
    if (changes >= maxChanges) return false;
    // The window's end is exclusive: after a load ending at 10 s, 14.9 s is taken and 15 s is not.
    if (!loading && !(loadEnded && secondsBetween(*loadEnded, now) < window)) return false;
    ++changes;
    return true;
}

std::optional<HistoryEntry> HistoryTitle::retitled(const std::optional<HistoryEntry>& record, std::string_view title) {
    const std::string trimmed = Text::trimmingWhitespaceAndNewlines(title);
    if (!record || trimmed.empty() || trimmed == record->url || trimmed == record->title) return std::nullopt;
    HistoryEntry out = *record;
    out.title = trimmed;
    return out;
}

}  // namespace morvane
