/*
 * Works out which time range a clear-data request covers and removes that range from history,
 * ranking and archive. `historyRange` turns the request into a `Range`, or into nothing when no
 * history is to be cleared. `clearing` and `keptArchive` take that range and test their dates
 * through `Range::contains`. They return new values, which the caller has to store.
 */
#include "MorvaneCore/Chromium/BrowsingDataClear.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane::BrowsingDataClear {

bool Range::contains(Date d) const {
    switch (kind) {
    // `since` includes its date and `before` excludes it, so the two split time without gap or
    // overlap.
    case Kind::since: return !(d < date);
    case Kind::before: return d < date;
    case Kind::allTime: return true;
    }
    return true;
}

std::optional<Range> historyRange(const std::vector<std::string>& dataTypes, std::int64_t timePeriod, Date now) {
    if (std::find(dataTypes.begin(), dataTypes.end(), historyDataType) == dataTypes.end()) return std::nullopt;
    auto ago = [&](std::int64_t seconds) { return now - std::chrono::seconds(seconds); };
    // The offsets are seconds back from `now`: an hour, a day, 7 days, 28 days and, for code 6, 15
    // minutes. Code 5 points the other way and covers what is older than 30 days.
    switch (timePeriod) {
    case 0: return Range::since(ago(3600));
    case 1: return Range::since(ago(86400));
    case 2: return Range::since(ago(604800));
    case 3: return Range::since(ago(2419200));
    case 4: return Range::allTime();
    case 5: return Range::before(ago(2592000));
    case 6: return Range::since(ago(900));
    // An unknown code clears nothing rather than everything.
    default: return std::nullopt;
    }
}

std::optional<Range> historyRange(std::string_view messageJSON, Date now) {
    // Text that does not parse becomes a discarded value, which the array check below rejects.
    Json message = parseJson(messageJSON).value_or(Json(Json::value_t::discarded));
    if (!message.is_array() || message.size() != 2 || !message[0].is_array() || !message[1].is_number_integer())
        return std::nullopt;
    std::vector<std::string> dataTypes;
    for (const auto& type : message[0]) {
        // One entry that is not a string rejects the whole request.
        if (!type.is_string()) return std::nullopt;
        dataTypes.push_back(type.get<std::string>());
    }
    return historyRange(dataTypes, message[1].get<std::int64_t>(), now);
}

std::pair<HistoryTable, RankingData> clearing(const Range& range, HistoryTable history, const RankingData& ranking) {
    std::unordered_set<std::string> cleared;
    for (auto at = history.begin(); at != history.end();) {
        if (!range.contains(at->second.lastVisit)) {
            ++at;
            continue;
        }
        // `at++` moves on before `extract` takes the node out, which would invalidate the
        // iterator. The extracted node's key is mutable and can be moved.
        auto node = history.extract(at++);
        cleared.insert(std::move(node.key()));
    }
    RankingData out;
    out.commandUsage = ranking.commandUsage;
    // These pairs carry no date here, so one goes when the history entry it selected was cleared.
    // For all time they all go, including those whose selection has no history entry.
    if (range.kind != Range::Kind::allTime)
        for (const auto& [query, selected] : ranking.queriesToSelected)
            if (!cleared.contains(selected)) out.queriesToSelected.emplace_hint(out.queriesToSelected.end(), query, selected);
    for (const auto& [tab, dates] : ranking.recentlySwitchedToTabs) {
        std::vector<Date> left;
        for (Date d : dates)
            if (!range.contains(d)) left.push_back(d);
        // A tab with no dates left is dropped instead of being kept with an empty list.
        if (!left.empty()) out.recentlySwitchedToTabs.emplace_hint(out.recentlySwitchedToTabs.end(), tab, std::move(left));
    }
    return {std::move(history), std::move(out)};
}

std::vector<ArchivedItem> keptArchive(const std::vector<ArchivedItem>& archive, const Range& range) {
    std::vector<ArchivedItem> kept;
    for (const auto& record : archive)
        if (!range.contains(record.archivedAt)) kept.push_back(record);
    return kept;
}

}  // namespace morvane::BrowsingDataClear
