/*
 * Looks up each archive delay's label and length in seconds by the enumerator's position, so both
 * tables must keep the order of MobileArchiveAfter.
 */
#include "MorvaneCore/Tabs/MobileArchiveAfter.h"

namespace morvane {

std::string_view label(MobileArchiveAfter a) {
    constexpr std::string_view labels[] = {"12 hours", "1 day", "3 days", "7 days", "30 days"};
    return labels[static_cast<int>(a)];
}

std::string settingValue(MobileArchiveAfter a) { return "After " + std::string(label(a)); }

double seconds(MobileArchiveAfter a) {
    constexpr double values[] = {43200, 86400, 259200, 604800, 2592000};
    return values[static_cast<int>(a)];
}

}  // namespace morvane
