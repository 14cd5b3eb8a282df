#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Page/MobilePageSecurity.h"

namespace morvane::MacSiteInfo {

enum class Row { certificate, cookies };
inline constexpr std::array<Row, 2> allRows{Row::certificate, Row::cookies};
std::string_view rawValue(Row row);
std::optional<Row> rowFromRaw(std::string_view raw);  // case-sensitive

// The tablet panel's rows that the desktop popover does not show.
inline constexpr std::array<const char*, 3> leftOut{"Trackers blocked", "Location", "Morvane on this site"};
inline constexpr const char* clearAlertMessage = "You will be signed out of this site.";

std::vector<Row> rows(MobilePageSecurity security);
// Whether a cookie's domain (or a data record's display name) belongs to the page's host:
// the same name, or a parent domain on whole labels; never a subdomain's data for its parent.
bool belongs(std::string_view domain, std::string_view host);
std::string clearTitle(std::optional<int> cookies);
std::string clearAlertTitle(std::string_view host);
std::string trusted(MobilePageSecurity security, bool hasCertificate);

}  // namespace morvane::MacSiteInfo
