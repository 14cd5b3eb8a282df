#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace morvane {

// How long a tab may stay unused before auto-archive takes it.
enum class AutoArchiveThreshold { twelveHours, twentyFourHours, sevenDays, thirtyDays, ninetyDays, oneHundredEightyDays };
inline constexpr std::array<AutoArchiveThreshold, 6> allAutoArchiveThresholds{
    AutoArchiveThreshold::twelveHours, AutoArchiveThreshold::twentyFourHours, AutoArchiveThreshold::sevenDays,
    AutoArchiveThreshold::thirtyDays,  AutoArchiveThreshold::ninetyDays,      AutoArchiveThreshold::oneHundredEightyDays};
std::string_view rawValue(AutoArchiveThreshold);
std::optional<AutoArchiveThreshold> autoArchiveThresholdFromRaw(std::string_view);
std::string_view label(AutoArchiveThreshold);  // "12 hours" … "180 days"
double seconds(AutoArchiveThreshold);
// The length in whole days: 0, 1, 7, 30, 90, 180.
std::int64_t days(AutoArchiveThreshold);
// The shortest threshold that covers that many days: twelveHours for 0 or less, the longest
// beyond 180.
AutoArchiveThreshold autoArchiveThresholdForDays(std::int64_t days);
// Its stored form: a text that names no threshold reads as the longest one; anything that is
// not a text gives none.
std::optional<AutoArchiveThreshold> autoArchiveThresholdFromJSON(const nlohmann::json& json);
// The text it is written as: the two longest as "thirtyDays", which older readers know; a
// record that needs them keeps their day count beside it.
std::string_view autoArchiveThresholdJSONText(AutoArchiveThreshold threshold);

// A browser profile's auto-archive choice: after a threshold, or never (none).
using AutoArchiveChoice = std::optional<AutoArchiveThreshold>;
// "never" exactly gives never, a threshold's text that threshold, any other text the longest one.
AutoArchiveChoice autoArchiveChoiceFromStored(std::string_view text);
std::string storedText(AutoArchiveChoice choice);

}  // namespace morvane
