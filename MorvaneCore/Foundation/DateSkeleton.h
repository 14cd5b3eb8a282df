#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// Dates written the locale's own way for a field skeleton such as "EEEEMMMMd" (the locale picks
// the order and punctuation). An empty zone is the system's; an unknown one is UTC. Making one
// builds ICU's pattern generator and formatter, so a list of dates keeps one for all its rows.
class SkeletonFormat {
public:
    SkeletonFormat(std::string_view skeleton, std::string_view localeID, std::string_view zoneID = {});
    ~SkeletonFormat();
    SkeletonFormat(const SkeletonFormat&) = delete;
    SkeletonFormat& operator=(const SkeletonFormat&) = delete;
    // Empty when the locale gave no pattern for the skeleton.
    std::string operator()(Date date) const;

private:
    struct Formatter;
    std::unique_ptr<Formatter> formatter_;
};

// One date, for a single use.
std::string formatSkeleton(Date date, std::string_view skeleton, std::string_view localeID, std::string_view zoneID = {});
// Upper case by the locale's own rules (Turkish i becomes İ).
std::string uppercasedIn(std::string_view text, std::string_view localeID);

}  // namespace morvane
