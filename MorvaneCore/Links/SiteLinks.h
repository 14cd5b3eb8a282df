#pragma once
#include <array>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane::SiteLinks {

inline constexpr std::string_view source = "qor-app";

// Where in the program a link to the product's site comes from; the raw values are campaign names.
enum class Origin { whatsNew, helpMenu, protectedMedia, privacy, commandBarNotice, sharingCard, share };

// The product's web-site domain, a setting of the build ("" when the build sets none).
std::string_view domain();

// An https link to `siteDomain` or its www host with utm_source and utm_campaign set last;
// any other link unchanged.
std::string tagged(std::string_view link, Origin origin, std::string_view siteDomain = domain());

}  // namespace morvane::SiteLinks

namespace morvane {
template <> struct RawNames<SiteLinks::Origin> {
    static constexpr std::array<std::string_view, 7> names{"whats-new", "help-menu", "protected-media", "privacy",
                                                           "command-bar-notice", "sharing-card", "share"};
};
}  // namespace morvane
