#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

// Clearing a site's cookies, the cache or all of a site's data as one DevTools command for the
// engine, and how the page is reloaded afterwards.
namespace morvane::SiteDataClearing {

enum class Kind { cookies, cache, siteData };
enum class Reload { normal, ignoringCache };

struct Call {
    std::string method;
    std::map<std::string, std::string> params;
    bool operator==(const Call&) const = default;
};
struct Plan {
    Call call;
    Reload reload = Reload::normal;
    bool operator==(const Plan&) const = default;
};

inline constexpr std::string_view everything = "all";

// scheme://host[:port], lower-cased; any scheme with a host.
std::optional<std::string> origin(std::string_view address);
// None when the address has no origin, whatever the kind.
std::optional<Plan> plan(Kind kind, std::string_view address);

}  // namespace morvane::SiteDataClearing

template <>
struct morvane::RawNames<morvane::SiteDataClearing::Kind> {
    static constexpr std::array<std::string_view, 3> names{"cookies", "cache", "siteData"};
};
