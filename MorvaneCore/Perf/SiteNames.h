#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Hides host names in diagnostics text behind "site-1", "site-2", …: the same alias for the same
// site throughout one value, so lines about one site still read as such.
class SiteNames {
public:
    SiteNames() = default;
    // The hosts to hide wherever they occur; hosts without a key are skipped.
    explicit SiteNames(const std::vector<std::string>& hosts);

    // Lower case, without trailing dots and one leading "www.", only ASCII letters, digits, "-"
    // and "."; none when nothing is left or another character stands in it.
    static std::optional<std::string> key(std::string_view host);
    // The host's alias, numbered on first use; a host without a key comes back unchanged.
    std::string alias(std::string_view host);
    // The text with every known host, and every host written after a web scheme's "://", aliased.
    std::string apply(std::string_view text);
    // The host of an http, https, ws, wss or ftp address.
    static std::optional<std::string> siteHost(std::string_view address);

private:
    std::set<std::string> known_;
    std::map<std::string, std::string> aliases_;
};

}  // namespace morvane
