#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Updates/UpdateFeed.h"
#include "MorvaneCore/Updates/UpdateVerify.h"

// Rules for warming up a downloaded new version of the application before it is installed.
namespace morvane::UpdatePrewarm {

inline constexpr std::string_view environmentKey = "QOR_PREWARM";
inline constexpr std::chrono::seconds interval{1200};
inline constexpr std::chrono::seconds timeout{60};

struct Candidate {
    std::string path;
    std::optional<std::string> version;
    std::optional<std::string> bundleID;
    Date modified;
    bool operator==(const Candidate&) const = default;
};

bool isDue(std::optional<Date> lastRun, Date now);
// The latest-modified bundle of the verified update's version and `bundleID` (the first of equal
// times). Prewarm runs the bundle's helpers, so it takes only a download that verified.
std::optional<Candidate> pick(const std::vector<Candidate>& candidates, const VerifiedUpdate& update, std::string_view bundleID);
// The helper applications' executables among a bundle's Contents/Frameworks entries, relative to
// the bundle, in ascending order.
std::vector<std::string> helperExecutables(const std::vector<std::string>& frameworkEntries);

}  // namespace morvane::UpdatePrewarm
