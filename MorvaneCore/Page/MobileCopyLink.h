#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane::MobileCopyLink {

inline constexpr double flashSeconds = 1.5;
inline constexpr std::string_view copiedTitle = "Link copied";
inline constexpr std::string_view nothingTitle = "No link to copy";

// The address unchanged when it may be copied as a link: http, https or file, never the
// application's own pages.
std::optional<std::string> copyable(const std::optional<std::string>& address);
// The address as the confirmation shows it: without "http(s)://" and a following "www.".
std::string shown(std::string_view address);

}  // namespace morvane::MobileCopyLink
