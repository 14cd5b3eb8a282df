#include "MorvaneKit/Perf/MemoryPressureWatch.h"

namespace morvane {

MemoryPressureWatch::MemoryPressureWatch(std::chrono::seconds hold, GMemoryMonitor* monitor)
    : monitor_(monitor ? GObjectRef<GMemoryMonitor>::retain(monitor) : GObjectRef<GMemoryMonitor>::adopt(g_memory_monitor_dup_default())),
      holdUs_(std::chrono::duration_cast<std::chrono::microseconds>(hold).count()) {
    if (monitor_) handler_ = g_signal_connect(monitor_.get(), "low-memory-warning", G_CALLBACK(&MemoryPressureWatch::onWarning), this);
}

MemoryPressureWatch::~MemoryPressureWatch() {
    if (handler_) g_signal_handler_disconnect(monitor_.get(), handler_);
}

std::optional<std::int32_t> MemoryPressureWatch::systemLevel(GMemoryMonitorWarningLevel level) {
    if (level >= G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL) return 4;
    if (level >= G_MEMORY_MONITOR_WARNING_LEVEL_LOW) return 2;
    return std::nullopt;
}

void MemoryPressureWatch::onWarning(GMemoryMonitor*, GMemoryMonitorWarningLevel level, gpointer self) {
    auto* watch = static_cast<MemoryPressureWatch*>(self);
    auto mapped = systemLevel(level);
    if (!mapped) return;
    // Each level keeps its own time, so a lower warning neither hides nor prolongs a critical one.
    (*mapped == 4 ? watch->criticalAtUs_ : watch->warningAtUs_) = g_get_monotonic_time();
}

PerfSystemSample::Pressure MemoryPressureWatch::pressure(std::int64_t nowUs) const {
    if (!monitor_) return PerfSystemSample::Pressure::unknown;
    auto within = [&](const std::optional<std::int64_t>& at) { return at && nowUs >= *at && nowUs - *at <= holdUs_; };
    if (within(criticalAtUs_)) return PerfSystemSample::pressure(4);
    if (within(warningAtUs_)) return PerfSystemSample::pressure(2);
    return PerfSystemSample::pressure(1);
}

}  // namespace morvane
