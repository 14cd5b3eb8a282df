#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

#include <gio/gio.h>

#include "MorvaneCore/Perf/PerfRecords.h"
#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane {

// The system's memory pressure for the performance samples, from GLib's memory monitor. The
// monitor only warns and never says that pressure has eased, so a warning counts for `hold`
// after it came and the pressure is normal after that. Lives on the main context.
class MemoryPressureWatch {
public:
    // `monitor` is the system's own when none is given.
    explicit MemoryPressureWatch(std::chrono::seconds hold = std::chrono::seconds(60), GMemoryMonitor* monitor = nullptr);
    ~MemoryPressureWatch();
    MemoryPressureWatch(const MemoryPressureWatch&) = delete;
    MemoryPressureWatch& operator=(const MemoryPressureWatch&) = delete;

    // Unknown without a monitor; `nowUs` is on GLib's monotonic clock.
    PerfSystemSample::Pressure pressure(std::int64_t nowUs = g_get_monotonic_time()) const;
    GMemoryMonitor* monitor() const { return monitor_.get(); }

    // GLib's warning level as the levels the samples are given in: 2 for low and medium, 4 for
    // critical, none below low.
    static std::optional<std::int32_t> systemLevel(GMemoryMonitorWarningLevel level);

private:
    static void onWarning(GMemoryMonitor*, GMemoryMonitorWarningLevel level, gpointer self);
    GObjectRef<GMemoryMonitor> monitor_;
    gulong handler_ = 0;
    std::int64_t holdUs_;
    std::optional<std::int64_t> warningAtUs_;
    std::optional<std::int64_t> criticalAtUs_;
};

}  // namespace morvane
