#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "MorvaneCore/Perf/PerfReport.h"

namespace morvane::PerfInsights {

inline constexpr std::int64_t lowDiskBytes = 5368709120;
inline constexpr std::int64_t largeFootprintBytes = 4294967296;
inline constexpr double frequentStallsPerHour = 30;
inline constexpr double selfCostBudgetPct = 0.1;
inline constexpr double idleCpuPct = 10;
inline constexpr std::int64_t idleMinSamples = 12;

// Up to fourteen findings in rule order; the report's own insights are not read.
std::vector<PerfInsight> evaluate(const PerfReport& report);

// "250 ms" below a second (decided before rounding), "2.4 s" from there on.
std::string duration(double ms);
// "1023 MB" (whole MiB) below a GiB, "1.0 GB" from there on.
std::string bytes(std::int64_t n);

}  // namespace morvane::PerfInsights

namespace morvane::PerfSummary {
// A plain-text digest, one finding a line, ending in a line feed.
std::string text(const PerfReport& report);
}  // namespace morvane::PerfSummary
