#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane::SiteKey {

// The registrable part of an http(s) address's host, lower-cased: the last two labels, or the
// last three under a second-level word before a two-letter top label. Numeric and IPv6 hosts,
// and hosts of one or two labels, are their own site. Nothing for any other address.
std::optional<std::string> site(std::string_view address);

}  // namespace morvane::SiteKey
