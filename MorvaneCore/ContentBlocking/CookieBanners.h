#pragma once
#include <array>
#include <string>
#include <string_view>

namespace morvane::CookieBanners {

// Consent banners of widespread consent tools, hidden, with the scroll locks they leave undone.
const std::array<std::string_view, 29>& selectors();
// The style sheet to insert unchanged into pages.
const std::string& css();

}  // namespace morvane::CookieBanners
