#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Diagnostics/CrashReportChoice.h"
#include "MorvaneCore/Diagnostics/Sharing.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane::CrashReports {

inline constexpr std::size_t maxPerLaunch = 5;
inline constexpr std::size_t maxBytes = 524288;

struct File {
    std::string name;
    Date modified;
    bool operator==(const File&) const = default;
};

struct Pending {
    std::vector<std::string> send;  // newest first
    Date seenUntil;  // the new mark to keep
};

// `now` must be read before the folder is listed: a crash written while listing then stays newer
// than the new mark and is seen at the next look instead of being passed over.
Pending pending(const std::vector<File>& files, std::optional<Date> seenUntil, Date now);
// The same over the kept state: takes its crashesSeenUntil and moves it on.
std::vector<std::string> pending(const std::vector<File>& files, SharingState& state, Date now);
bool isAppQuit(std::string_view fileName);

// A crash file (a JSON header line, then a JSON body) cut down to the kept keys, redacted, as the
// bytes to send; none when it is no crash file or stays larger than maxBytes.
std::optional<std::string> reduce(std::string_view ips, const UUID& id, std::string_view home);

}  // namespace morvane::CrashReports
