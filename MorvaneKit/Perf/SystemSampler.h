#pragma once
#include <filesystem>
#include <optional>

#include <gio/gio.h>

#include "MorvaneCore/Perf/PerfRecords.h"
#include "MorvaneCore/Perf/ProcFiles.h"
#include "MorvaneKit/Perf/MemoryPressureWatch.h"
#include "MorvaneKit/Platform/GObjectRef.h"

namespace morvane {

// The machine's state for the performance samples: CPU use since the previous sample (from
// /proc/stat), memory pressure, the power saver and the free space where the data folder lies.
// Lives on the main context.
class SystemSampler {
public:
    explicit SystemSampler(std::filesystem::path dataFolder, std::filesystem::path procStat = "/proc/stat");
    SystemSampler(const SystemSampler&) = delete;
    SystemSampler& operator=(const SystemSampler&) = delete;

    // The first sample has no CPU figure; the system names no thermal states, so it is "nominal".
    PerfSystemSample sample();
    MemoryPressureWatch& pressure() { return pressure_; }

private:
    std::filesystem::path dataFolder_;
    std::filesystem::path procStat_;
    MemoryPressureWatch pressure_;
    GObjectRef<GPowerProfileMonitor> power_;
    std::optional<ProcFiles::MachineCPU> previous_;
};

}  // namespace morvane
