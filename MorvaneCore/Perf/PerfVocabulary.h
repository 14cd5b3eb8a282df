#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// Operations the monitor times; the stored names key the report's `timings`.
enum class PerfMetric { tabSwitch, pageCreate, pageLoad, tabWake, jsonLoad, jsonSave, longTask, extensionPopup };
template <> struct RawNames<PerfMetric> {
    static constexpr std::array<std::string_view, 8> names{"tabSwitch", "pageCreate", "pageLoad", "tabWake",
                                                           "jsonLoad",  "jsonSave",   "longTask", "extensionPopup"};
};

// Occurrences the monitor counts, each under a sub-key.
enum class PerfCounter {
    loadError, rendererTerminated, rendererUnresponsive, rendererResponsive, tabSlept,
    runawaySlept, sleepRefusal, sleepRetry, sleepSkip, fileSaved
};
template <> struct RawNames<PerfCounter> {
    static constexpr std::array<std::string_view, 10> names{
        "loadError", "rendererTerminated", "rendererUnresponsive", "rendererResponsive", "tabSlept",
        "runawaySlept", "sleepRefusal", "sleepRetry", "sleepSkip", "fileSaved"};
};

namespace PerfCounters {
// Renderer termination statuses that make a `rendererTerminated` count a page crash.
inline constexpr std::array<std::string_view, 6> pageCrashes{
    "abnormal termination", "killed", "crashed", "out of memory", "launch failed", "integrity failure"};
bool isPageCrash(std::string_view status);
}  // namespace PerfCounters

enum class PerfProcessKind { browser, renderer, gpu, utility, other };
template <> struct RawNames<PerfProcessKind> {
    static constexpr std::array<std::string_view, 5> names{"browser", "renderer", "gpu", "utility", "other"};
};

namespace PerfProcessKinds {
// `type` is the engine's own process type (on Linux the `--type=` switch of the command line).
PerfProcessKind of(std::string_view name, bool isSelf, std::optional<std::string_view> type);
// Whether the name alone cannot tell the kind, so the caller must look up the type first.
bool needsType(std::string_view name);
}  // namespace PerfProcessKinds

}  // namespace morvane
