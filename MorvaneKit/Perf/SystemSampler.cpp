#include "MorvaneKit/Perf/SystemSampler.h"

#include <sys/statvfs.h>

#include "MorvaneCore/Foundation/AtomicFile.h"

namespace morvane {

SystemSampler::SystemSampler(std::filesystem::path dataFolder, std::filesystem::path procStat)
    : dataFolder_(std::move(dataFolder)), procStat_(std::move(procStat)),
      power_(GObjectRef<GPowerProfileMonitor>::adopt(g_power_profile_monitor_dup_default())) {}

PerfSystemSample SystemSampler::sample() {
    PerfSystemSample out;
    if (auto text = readFile(procStat_))
        if (auto now = ProcFiles::machineCPU(*text)) {
            if (previous_) out.cpuPct = ProcFiles::cpuPercent(*previous_, *now);
            previous_ = *now;
        }
    out.memoryPressure = pressure_.pressure();
    out.thermalState = "nominal";
    out.lowPowerMode = power_ && g_power_profile_monitor_get_power_saver_enabled(power_.get());
    if (struct statvfs disk {}; statvfs(dataFolder_.c_str(), &disk) == 0)
        out.freeDiskBytes = static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize);
    return out;
}

}  // namespace morvane
