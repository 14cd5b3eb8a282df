#pragma once
#include <string>
#include <string_view>

namespace morvane {

// The host (or typed address text) without one leading "www.", as every list and label shows it.
std::string_view withoutLeadingWWW(std::string_view host);

// A host is within a domain when it is the domain or one of its subdomains, and below it when
// it is one of its subdomains; labels are compared as they are, without folding case.
bool hostIsWithin(std::string_view host, std::string_view domain);
bool hostIsBelow(std::string_view host, std::string_view domain);

// The key that names a site wherever one is stored or compared (site icons, the agent's site
// rules): the host lower-cased by full Unicode rules, without a leading "www.".
std::string siteKey(std::string_view host);

}  // namespace morvane
