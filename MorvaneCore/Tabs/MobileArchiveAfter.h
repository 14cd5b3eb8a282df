#pragma once
#include <array>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// How long an idle phone tab stays before it is archived.
enum class MobileArchiveAfter { twelveHours, oneDay, threeDays, sevenDays, thirtyDays };
template <> struct RawNames<MobileArchiveAfter> {
    static constexpr std::array<std::string_view, 5> names{"twelveHours", "oneDay", "threeDays", "sevenDays", "thirtyDays"};
};
std::string_view label(MobileArchiveAfter);
// "After 1 day": the setting's shown value.
std::string settingValue(MobileArchiveAfter);
double seconds(MobileArchiveAfter);

}  // namespace morvane
