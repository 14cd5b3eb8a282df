#pragma once
#include <optional>
#include <string>

#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane::MobileSiteInfo {

struct Insets {
    double top = 0, leading = 0, bottom = 0, trailing = 0;
    bool operator==(const Insets&) const = default;
};

inline constexpr Insets pillPadding{5, 9, 5, 9};
inline constexpr Insets headPadding{16, 16, 14, 16};
inline constexpr const char* footerTitle = "All settings for this site";
inline const std::string footerKey = PlatformWords::chord("I");

// "…" while the cookies are still being counted, else "3 stored".
std::string cookiesValue(std::optional<int> count);

}  // namespace morvane::MobileSiteInfo
