#pragma once
#include <functional>
#include <optional>
#include <string>

#include "MorvaneCore/Diagnostics/Sharing.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The daily check-in payload.
struct InstallCheckIn {
    std::string id;
    std::string version;
    std::string arch;

    // The state's identifier, made once with `make` (upper-case text) and kept in the state.
    static std::string installID(SharingState& state, const std::function<UUID()>& make);
    static bool isDue(std::optional<Date> lastSent, Date now) { return Sharing::isDue(lastSent, now); }
    std::optional<std::string> json() const;
    bool operator==(const InstallCheckIn&) const = default;
};

}  // namespace morvane
