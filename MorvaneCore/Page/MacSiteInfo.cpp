/*
 * Decides which rows the site popover has for a page's security class, which cookies belong to its
 * host, and how the texts read.
 */
#include "MorvaneCore/Page/MacSiteInfo.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane::MacSiteInfo {

std::string_view rawValue(Row row) {
    return row == Row::certificate ? "certificate" : "cookies";
}

// Searches allRows through rawValue(), so the names are kept in one place; an unknown name gives
// no row.
std::optional<Row> rowFromRaw(std::string_view raw) {
    for (Row row : allRows)
        if (rawValue(row) == raw) return row;
    return std::nullopt;
}

std::vector<Row> rows(MobilePageSecurity security) {
    switch (security) {
    case MobilePageSecurity::secure:
    case MobilePageSecurity::dangerous: return {Row::certificate, Row::cookies};
    case MobilePageSecurity::insecure: return {Row::cookies};
    case MobilePageSecurity::none: break;
    }
    return {};
}

bool belongs(std::string_view domain, std::string_view host) {
    std::string h = Text::lowercased(host);
    std::string d = Text::lowercased(domain);
    auto first = d.find_first_not_of('.');
    if (first == std::string::npos) return false;
    // Strips dots at both ends, so ".example.com" compares as "example.com". The check above
    // ensures that a character other than a dot exists.
    d = d.substr(first, d.find_last_not_of('.') - first + 1);
    if (h.empty() || d.empty()) return false;
    if (h == d) return true;
    // The character before the match must be a dot: "shop.example.com" takes data of
    // "example.com", "notexample.com" does not.
    return h.size() > d.size() && h.ends_with(d) && h[h.size() - d.size() - 1] == '.';
}

std::string clearTitle(std::optional<int> cookies) {
    // An unknown count still offers clearing; only a known zero says there is nothing.
    return cookies && *cookies == 0 ? "No Cookies to Clear" : "Clear Cookies and Site Data\u2026";
}

std::string clearAlertTitle(std::string_view host) {
    return "Clear cookies and site data for " + std::string(host) + "?";
}

std::string trusted(MobilePageSecurity security, bool hasCertificate) {
    // Tested first, so a page reached past a warning never reads as trusted, even with a
    // certificate.
    if (security == MobilePageSecurity::dangerous) return "No, you went on past a warning";
    return hasCertificate ? "Yes, by " + std::string(PlatformWords::thisComputer) : "\u2014";
}

}  // namespace morvane::MacSiteInfo
