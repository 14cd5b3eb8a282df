/*
 * Sorts durations into power-of-two buckets and estimates quantiles from the counts. Recording and
 * merging keep buckets, count, total and maximum in step, which percentile and the mean rely on.
 */
#include "MorvaneCore/Perf/LogHistogram.h"

#include <bit>
#include <cmath>

namespace morvane {

int LogHistogram::bucket(double ms) {
    // The negated test also catches NaN, which goes to bucket 16 with the infinities, while finite
    // values below 1 go to bucket 0.
    if (!(ms >= 1)) return std::isfinite(ms) ? 0 : 16;
    if (std::isinf(ms)) return 16;
    auto n = static_cast<std::uint64_t>(std::min(ms, 1e12));
    // The bit width is the bucket: 5.7 is cut to 5, three bits long, so bucket 3 holds 4 up to but
    // not including 8.
    int digits = std::bit_width(n);
    return digits >= 16 ? 16 : digits;
}

double LogHistogram::lowerBound(int index) {
    if (index < 1 || index > 64) return 0;
    return std::ldexp(1.0, index - 1);
}

void LogHistogram::record(double ms) {
    // Negative values and NaN are recorded as 0. Infinity still raises the count and bucket 16,
    // but not the total or maximum.
    double x = ms >= 0 ? ms : 0;
    ++buckets[static_cast<std::size_t>(bucket(x))];
    ++count;
    if (std::isfinite(x)) {
        totalMs += x;
        if (x > maxMs) maxMs = x;
    }
}

void LogHistogram::add(const LogHistogram& other) {
    for (int i = 0; i < bucketCount; ++i) buckets[static_cast<std::size_t>(i)] += other.buckets[static_cast<std::size_t>(i)];
    count += other.count;
    totalMs += other.totalMs;
    maxMs = std::max(maxMs, other.maxMs);
}

double LogHistogram::percentile(double p) const {
    if (count < 1) return 0;
    double clamped = std::isnan(p) ? 0 : std::clamp(p, 0.0, 1.0);
    // The rank is at least 1, so p of 0 finds the first filled bucket. With 4 records and p of 0.5
    // the rank is 2.
    auto target = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(clamped * static_cast<double>(count))));
    std::int64_t sum = 0;
    for (int j = 0; j < bucketCount; ++j) {
        sum += buckets[static_cast<std::size_t>(j)];
        if (sum >= target) return std::min(std::ldexp(1.0, j), maxMs);
    }
    return maxMs;
}

Json perfJson(const LogHistogram& h) {
    return Json{{"buckets", h.buckets}, {"count", h.count}, {"totalMs", h.totalMs}, {"maxMs", h.maxMs}};
}

LogHistogram decodeLogHistogram(const Json& j) {
    if (!j.is_object()) throw JsonDecodingError("a histogram must be an object");
    LogHistogram h;
    auto buckets = jsonRequire<std::vector<std::int64_t>>(j, "buckets");
    for (std::size_t i = 0; i < buckets.size() && i < h.buckets.size(); ++i) h.buckets[i] = buckets[i];
    h.count = jsonRequire<std::int64_t>(j, "count");
    h.totalMs = jsonRequire<double>(j, "totalMs");
    h.maxMs = jsonRequire<double>(j, "maxMs");
    return h;
}

}  // namespace morvane
