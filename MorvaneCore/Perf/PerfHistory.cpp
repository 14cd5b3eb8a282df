/*
 * Gathers performance samples into buckets of fixed time slots and stores the history as JSON. A
 * recorded sample is merged into the newest bucket when their slots match, else it opens a new
 * bucket in the ring, where a full ring drops the oldest. Reading back turns a decoding error into
 * a message, except inside a single bucket, which is skipped.
 */
#include "MorvaneCore/Perf/PerfHistory.h"

#include <cmath>

namespace morvane {

using namespace PerfJson;

namespace {
Date slotStart(Date at) {
    auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(at.time_since_epoch()).count();
    // Floor, unlike a plain cast, also puts times before the epoch in the slot that began before
    // them.
    auto slot = static_cast<std::int64_t>(std::floor(seconds / PerfHistory::bucketSeconds)) * static_cast<std::int64_t>(PerfHistory::bucketSeconds);
    return Date{std::chrono::seconds(slot)};
}

std::optional<PerfHistoryProcess> processIfPresent(const Json& j, std::string_view key) {
    const Json* member = jsonMember(j, key);
    if (!member || member->is_null()) return std::nullopt;
    return decodePerfHistoryProcess(*member);
}
}  // namespace

void PerfHistoryBucket::add(const PerfHistorySample& s) {
    // The old sample count weighs the old mean, so it must be read before it is raised. With 2
    // samples at a mean of 10, a new 40 gives (20 + 40) / 3 = 20.
    auto n = static_cast<double>(samples);
    cpuPct = (cpuPct * n + s.cpuPct) / (n + 1);
    ++samples;
    // Shifting by 20 turns bytes into whole units of 1048576 and drops the rest, so 5500000 bytes
    // count as 5.
    footprintMB = std::max(footprintMB, s.footprintBytes >> 20);
    stalls += s.stalls;
    longStalls += s.longStalls;
    longTasks += s.longTasks;
    rendererCrashes += s.rendererCrashes;
    liveTabs = std::max(liveTabs, s.liveTabs);
    // A tie keeps the process seen earlier, as only a larger footprint replaces it.
    if (s.largest && ((!largest && s.largest->footprintMB >= 0) || (largest && s.largest->footprintMB > largest->footprintMB)))
        largest = s.largest;
    if (s.busiest && ((!busiest && s.busiest->cpuPct > -1) || (busiest && s.busiest->cpuPct > busiest->cpuPct))) busiest = s.busiest;
}

Json perfJson(const PerfHistoryBucket& b) {
    Json j{{"start", dateText(b.start)},  {"samples", b.samples},       {"cpuPct", b.cpuPct},
           {"footprintMB", b.footprintMB}, {"stalls", b.stalls},         {"longStalls", b.longStalls},
           {"longTasks", b.longTasks},     {"rendererCrashes", b.rendererCrashes}, {"liveTabs", b.liveTabs}};
    // An absent process is left out of the object, and processIfPresent reads a missing key back
    // as none.
    if (b.largest) j["largest"] = perfJson(*b.largest);
    if (b.busiest) j["busiest"] = perfJson(*b.busiest);
    return j;
}

PerfHistoryBucket decodePerfHistoryBucket(const Json& j) {
    expectObject(j, "a history bucket");
    // The values fill the members by position, and several neighbours share a type, so a swapped
    // pair would still compile.
    return {requireDate(j, "start"),
            jsonRequire<std::int64_t>(j, "samples"),
            jsonRequire<double>(j, "cpuPct"),
            jsonRequire<std::int64_t>(j, "footprintMB"),
            jsonRequire<std::int64_t>(j, "stalls"),
            jsonRequire<std::int64_t>(j, "longStalls"),
            jsonRequire<std::int64_t>(j, "longTasks"),
            jsonRequire<std::int64_t>(j, "rendererCrashes"),
            jsonRequire<std::int64_t>(j, "liveTabs"),
            processIfPresent(j, "largest"),
            processIfPresent(j, "busiest")};
}

void PerfHistory::record(const PerfHistorySample& sample, Date at) {
    Date start = slotStart(at);
    // Only the newest bucket is compared, so a sample from any other slot, even an earlier one,
    // opens a new bucket.
    if (const PerfHistoryBucket* newest = buckets.last(); newest && newest->start == start) {
        buckets.updateLast([&](PerfHistoryBucket& b) { b.add(sample); });
        return;
    }
    PerfHistoryBucket bucket{start};
    bucket.add(sample);
    buckets.append(std::move(bucket));
}

std::vector<PerfHistoryBucket> PerfHistory::recent(double seconds, Date now) const {
    // Reaches back one slot further, because a bucket that started before the period may still
    // hold samples from within it.
    Date cutoff = now - std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds + bucketSeconds));
    std::vector<PerfHistoryBucket> out;
    for (auto& b : buckets.elements())
        if (b.start > cutoff && b.start <= now) out.push_back(std::move(b));
    return out;
}

Json perfJson(const PerfHistory& h) {
    Json j{{"launches", h.launches}, {"buckets", perfRingJson(h.buckets, [](const PerfHistoryBucket& b) { return perfJson(b); })}};
    if (h.firstLaunchAt) j["firstLaunchAt"] = dateText(*h.firstLaunchAt);
    if (h.lastSession) j["lastSession"] = perfJson(*h.lastSession);
    return j;
}

std::expected<PerfHistory, std::string> decodePerfHistory(const Json& j) {
    try {
        expectObject(j, "the history");
        PerfHistory h;
        h.launches = jsonRequireOr<std::int64_t>(j, "launches", 0);
        h.firstLaunchAt = dateIfPresent(j, "firstLaunchAt");
        if (const Json* last = jsonMember(j, "lastSession"); last && !last->is_null()) h.lastSession = decodePerfPreviousSession(*last);
        if (const Json* ring = jsonMember(j, "buckets"); ring && !ring->is_null()) {
            expectObject(*ring, "\"buckets\"");
            // The capacity must be present and readable, but its value is not used: the buckets go
            // into the ring that h already has.
            jsonRequire<std::int64_t>(*ring, "capacity");
            // One damaged bucket costs that bucket, not the day of history around it.
            for (const Json& element : requireArray(*ring, "elements")) {
                try {
                    h.buckets.append(decodePerfHistoryBucket(element));
                } catch (const JsonDecodingError&) {
                }
            }
        }
        return h;
    } catch (const JsonDecodingError& e) {
        return std::unexpected("The performance history cannot be read: " + std::string(e.what()) + ".");
    }
}

}  // namespace morvane
