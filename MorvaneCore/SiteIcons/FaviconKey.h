#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane::FaviconKey {

// The icon key a tab keeps after going to `address`: its current key while it stays on the same
// host (or the address has no host), else the section key of the new address.
std::optional<std::string> key(const std::optional<std::string>& current, std::string_view address);

}  // namespace morvane::FaviconKey
