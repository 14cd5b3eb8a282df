#pragma once
#include <string_view>

namespace morvane {

// Whether `host` (lower case) is a suffix under which unrelated parties register sites, as the
// system's Public Suffix List says: "co.uk", "github.io", "com". Such a host names no one site.
bool isPublicSuffix(std::string_view host);

}  // namespace morvane
