#pragma once
#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// How long a desktop tab stays idle before it sleeps.
enum class TabSleepThreshold { fifteenMinutes, thirtyMinutes, oneHour, twoHours, fourHours, eightHours };
template <> struct RawNames<TabSleepThreshold> {
    static constexpr std::array<std::string_view, 6> names{"fifteenMinutes", "thirtyMinutes", "oneHour",
                                                           "twoHours",       "fourHours",     "eightHours"};
};

// A site whose tabs never sleep.
struct KeepActiveSite {
    UUID id;
    std::string host;
    bool includesSubdomains = false;
    bool operator==(const KeepActiveSite&) const = default;
};

// Only "host" is required when read: a missing id is a new one, a missing flag covers subdomains.
void to_json(nlohmann::json& j, const KeepActiveSite& site);
void from_json(const nlohmann::json& j, KeepActiveSite& site);

}  // namespace morvane
