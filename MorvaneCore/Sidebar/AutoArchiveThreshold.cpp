/*
 * Converts auto-archive thresholds to and from stored text, labels, seconds and days. The lookups
 * index parallel arrays by enum value, and the day search and the JSON text rely on the
 * enumerators running from shortest to longest.
 */
#include "MorvaneCore/Sidebar/AutoArchiveThreshold.h"

#include <nlohmann/json.hpp>

namespace morvane {
namespace {
// These three arrays must keep the enum's order and length, since one index serves them all.
constexpr std::array<std::string_view, 6> names{"twelveHours", "twentyFourHours", "sevenDays", "thirtyDays", "ninetyDays", "oneHundredEightyDays"};
constexpr std::array<std::string_view, 6> labels{"12 hours", "24 hours", "7 days", "30 days", "90 days", "180 days"};
constexpr std::array<double, 6> lengths{43200, 86400, 604800, 2592000, 7776000, 15552000};
}  // namespace

std::string_view rawValue(AutoArchiveThreshold v) { return names[std::size_t(v)]; }

std::optional<AutoArchiveThreshold> autoArchiveThresholdFromRaw(std::string_view text) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == text) return AutoArchiveThreshold(i);
    return std::nullopt;
}

std::string_view label(AutoArchiveThreshold v) { return labels[std::size_t(v)]; }
double seconds(AutoArchiveThreshold v) { return lengths[std::size_t(v)]; }
// The division truncates, so twelveHours (43200 seconds) gives 0.
std::int64_t days(AutoArchiveThreshold v) { return static_cast<std::int64_t>(seconds(v) / 86400); }

AutoArchiveThreshold autoArchiveThresholdForDays(std::int64_t count) {
    if (count <= 0) return AutoArchiveThreshold::twelveHours;
    // The first threshold long enough is the shortest one: 8 days is 691200 seconds, which passes
    // over sevenDays (604800) and returns thirtyDays.
    for (auto threshold : allAutoArchiveThresholds)
        if (seconds(threshold) >= double(count) * 86400) return threshold;
    return AutoArchiveThreshold::oneHundredEightyDays;
}

std::optional<AutoArchiveThreshold> autoArchiveThresholdFromJSON(const nlohmann::json& json) {
    if (!json.is_string()) return std::nullopt;
    // Unknown text falls to the longest period, so a name this code doesn't know can't make tabs
    // archive sooner.
    return autoArchiveThresholdFromRaw(json.get_ref<const std::string&>()).value_or(AutoArchiveThreshold::oneHundredEightyDays);
}

std::string_view autoArchiveThresholdJSONText(AutoArchiveThreshold v) {
    // Lossy: ninetyDays written here reads back as thirtyDays, unlike storedText(), which keeps
    // the exact name.
    return v >= AutoArchiveThreshold::ninetyDays ? rawValue(AutoArchiveThreshold::thirtyDays) : rawValue(v);
}

AutoArchiveChoice autoArchiveChoiceFromStored(std::string_view text) {
    // Must come before the lookup, where "never" is no threshold name and would turn into the
    // longest period.
    if (text == "never") return std::nullopt;
    return autoArchiveThresholdFromRaw(text).value_or(AutoArchiveThreshold::oneHundredEightyDays);
}

std::string storedText(AutoArchiveChoice choice) { return choice ? std::string(rawValue(*choice)) : std::string("never"); }

}  // namespace morvane
