#pragma once
#include <string>
#include <string_view>

namespace morvane {

// The host (or typed address text) without one leading "www.", as every list and label shows it.
std::string_view withoutLeadingWWW(std::string_view host);

// The key that names a site wherever one is stored or compared (site icons, the agent's site
// rules): the host lower-cased by full Unicode rules, without a leading "www.".
std::string siteKey(std::string_view host);

}  // namespace morvane
