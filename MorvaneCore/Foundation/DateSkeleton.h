#pragma once
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// A date written the locale's own way for a field skeleton such as "EEEEMMMMd" (the locale
// picks the order and punctuation). An empty zone is the system's; an unknown one is UTC.
std::string formatSkeleton(Date date, std::string_view skeleton, std::string_view localeID, std::string_view zoneID = {});
// Upper case by the locale's own rules (Turkish i becomes İ).
std::string uppercasedIn(std::string_view text, std::string_view localeID);

}  // namespace morvane
