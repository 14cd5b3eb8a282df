#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Media/ProtectedMediaSites.h"

// What goes with a page that moves from Chromium to WebKit for a protected video: where the
// video was, the address to open, and the site's cookies.
namespace morvane::ProtectedVideoHandoff {

inline constexpr double leastTime = 5.0;  // seconds; an earlier position is not carried over
extern const std::string_view playbackTimeScript;

struct Address {
    std::string url;
    std::optional<double> seek;
    bool operator==(const Address&) const = default;
};
Address address(std::string_view url, std::optional<double> seconds, const ProtectedMediaSites& sites);
// `untilMilliseconds` is a time since 1970 after which the script does nothing.
std::string seekScript(std::string_view url, double seconds, double untilMilliseconds);

std::vector<std::string> cookieDomains(const MixedMediaSite& site);

// One cookie as the WebKit engine's store takes it. Values are secrets: never log them.
struct CarriedCookie {
    enum class SameSite { strict, lax };
    std::string name;
    std::string value;
    std::string domain;  // lower-cased, with the answer's leading "." for a domain cookie
    std::string path = "/";
    std::optional<std::chrono::system_clock::time_point> expires{};  // none: a session cookie
    bool secure = false;
    bool httpOnly = false;
    std::optional<SameSite> sameSite{};
    bool operator==(const CarriedCookie&) const = default;
};

// From the DevTools cookie listing: the site's own cookie domains, or the page's host with its
// parent domains and its subdomains.
std::vector<CarriedCookie> cookies(std::string_view answer, const MixedMediaSite& site, std::chrono::system_clock::time_point now);
std::vector<CarriedCookie> cookies(std::string_view answer, std::string_view pageURL, std::chrono::system_clock::time_point now);

}  // namespace morvane::ProtectedVideoHandoff
