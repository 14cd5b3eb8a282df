#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane::Base64 {

// Standard alphabet with "=" padding.
std::string encoded(std::string_view bytes);
// The URL-safe alphabet ("-" and "_") without padding.
std::string urlEncoded(std::string_view bytes);

// Strict: the standard alphabet, a length that is a multiple of four, padding only at the
// end; any other character (white space included) gives none.
std::optional<std::string> decoded(std::string_view text);

}  // namespace morvane::Base64
