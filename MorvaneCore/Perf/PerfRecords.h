#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Perf/PerfVocabulary.h"

// The records the performance files carry. Each codes through perfJson / decodeX; decoding
// throws JsonDecodingError on a missing required key, a mistyped value, an unknown name or a
// date that is not whole-second UTC ISO 8601. Unknown keys are ignored; absent optionals are left out.
namespace morvane {

// Stored while a session runs; left behind when the session did not end cleanly.
struct PerfSessionMarker {
    std::string id;
    std::int64_t launch = 0;
    Date startedAt;
    std::int32_t pid = 0;
    std::string qorVersion;
    bool operator==(const PerfSessionMarker&) const = default;
};

struct PerfPreviousSession {
    std::string id;
    std::int64_t launch = 0;
    Date startedAt;
    std::string qorVersion;
    bool abnormal = false;
    std::optional<Date> endedAt;
    bool operator==(const PerfPreviousSession&) const = default;
};

struct PerfSessionInfo {
    std::string id;
    std::int64_t launch = 0;
    Date startedAt;
    double uptimeSeconds = 0;
    double asleepSeconds = 0;
    std::string qorVersion;
    std::string chromiumVersion;
    bool onboarding = false;
    std::optional<Date> firstLaunchAt;
    std::optional<PerfPreviousSession> previous;
    bool writesFiles = false;

    double awakeSeconds() const { return uptimeSeconds - asleepSeconds > 0 ? uptimeSeconds - asleepSeconds : 0; }
    bool operator==(const PerfSessionInfo&) const = default;
};

// What measuring cost; durations in milliseconds.
struct PerfSelfCost {
    double cpuMs = 0;
    double cpuPct = 0;  // of one core
    std::int64_t observerCallbacks = 0;
    double observerMs = 0;
    double watchdogMs = 0;
    double processSampleMs = 0;
    double systemSampleMs = 0;
    double filesMs = 0;
    double mainSamplerMs = 0;
    std::int64_t bytesWritten = 0;
    std::int64_t writes = 0;
    std::int64_t memoryBytes = 0;
    bool operator==(const PerfSelfCost&) const = default;
};

struct PerfProcessGroup {
    PerfProcessKind kind = PerfProcessKind::other;
    std::int64_t count = 0;
    double cpuPct = 0;
    std::int64_t footprintBytes = 0;
    std::int64_t diskReadBytes = 0;
    std::int64_t diskWriteBytes = 0;
    std::int64_t wakeups = 0;
    std::int64_t started = 0;
    std::int64_t ended = 0;
    bool available = false;  // CPU time could be read for at least one process of the kind
    bool operator==(const PerfProcessGroup&) const = default;
};

struct PerfSystemSample {
    enum class Pressure { normal, warning, critical, unknown };
    // From the platform's level: 1, 2 and 4; anything else (3 included) is unknown.
    static Pressure pressure(std::optional<std::int32_t> level);

    std::optional<double> cpuPct;
    Pressure memoryPressure = Pressure::unknown;
    std::string thermalState;  // "serious" and "critical" count as hot
    bool lowPowerMode = false;
    std::optional<std::int64_t> freeDiskBytes;
    bool operator==(const PerfSystemSample&) const = default;
};
template <> struct RawNames<PerfSystemSample::Pressure> {
    static constexpr std::array<std::string_view, 4> names{"normal", "warning", "critical", "unknown"};
};

struct PerfTabCounts {
    std::int64_t tabs = 0;
    std::int64_t live = 0;
    std::int64_t visible = 0;
    std::int64_t slept = 0;
    std::int64_t incognito = 0;
    std::int64_t windows = 0;
    bool operator==(const PerfTabCounts&) const = default;
};

struct PerfEvent {
    double at = 0;
    std::string kind;  // "freeze", "hang", "load", "renderer", "runaway"
    std::string detail;
    std::optional<double> ms;
    std::optional<std::string> site;
    bool operator==(const PerfEvent&) const = default;
};

// The slow main-loop pass whose stack was taken.
struct PerfHang {
    std::string session;
    std::int64_t number = 0;
    double at = 0;
    double stalledMs = 0;
    std::optional<double> endedMs;  // absent while the pass had not ended
    std::string mode;
    std::vector<std::string> marks;
    std::optional<std::string> site;
    std::vector<std::string> stack;
    std::optional<std::string> stackNote;

    double shownMs() const { return endedMs.value_or(stalledMs); }
    bool operator==(const PerfHang&) const = default;
};

struct PerfInsight {
    enum class Severity { info, warning };
    std::string id;
    Severity severity = Severity::info;
    std::string title;
    std::string detail;
    bool operator==(const PerfInsight&) const = default;
};
template <> struct RawNames<PerfInsight::Severity> { static constexpr std::array<std::string_view, 2> names{"info", "warning"}; };

Json perfJson(const PerfSessionMarker&);
Json perfJson(const PerfPreviousSession&);
Json perfJson(const PerfSessionInfo&);
Json perfJson(const PerfSelfCost&);
Json perfJson(const PerfProcessGroup&);
Json perfJson(const PerfSystemSample&);
Json perfJson(const PerfTabCounts&);
Json perfJson(const PerfEvent&);
Json perfJson(const PerfHang&);
Json perfJson(const PerfInsight&);

PerfSessionMarker decodePerfSessionMarker(const Json&);
PerfPreviousSession decodePerfPreviousSession(const Json&);
PerfSessionInfo decodePerfSessionInfo(const Json&);
PerfSelfCost decodePerfSelfCost(const Json&);
PerfProcessGroup decodePerfProcessGroup(const Json&);
PerfSystemSample decodePerfSystemSample(const Json&);
PerfTabCounts decodePerfTabCounts(const Json&);
PerfEvent decodePerfEvent(const Json&);
PerfHang decodePerfHang(const Json&);
PerfInsight decodePerfInsight(const Json&);

// Shared by the performance files' readers.
namespace PerfJson {
std::string dateText(Date date);
Date requireDate(const Json& j, std::string_view key);
std::optional<Date> dateIfPresent(const Json& j, std::string_view key);
const Json& requireObject(const Json& j, std::string_view key);
const Json& requireArray(const Json& j, std::string_view key);
void expectObject(const Json& j, std::string_view what);
template <HasRawNames E>
E requireName(const Json& j, std::string_view key) {
    auto value = enumFromRaw<E>(jsonRequire<std::string>(j, key));
    if (!value) throw JsonDecodingError("unknown value for key \"" + std::string(key) + "\"");
    return *value;
}
}  // namespace PerfJson

}  // namespace morvane
