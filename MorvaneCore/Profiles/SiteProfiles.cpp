/*
 * Keeps a map from normalized site to profile text. Reading, remembering and merging all build
 * their key with site(), so different addresses of one host meet in one entry, and an address
 * without a host is neither stored nor found.
 */
#include "MorvaneCore/Profiles/SiteProfiles.h"

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {
constexpr std::string_view defaultText = "default";

std::string profileText(const std::optional<UUID>& id) { return id ? id->string() : std::string(defaultText); }
}  // namespace

std::optional<std::string> SiteProfiles::site(std::string_view address) {
    auto url = URL::parse(address);
    if (!url) return std::nullopt;
    auto host = url->host();
    if (!host) return std::nullopt;
    auto lower = Text::lowercased(*host);
    // Emptiness is asked before "www." goes, so a host of just "www." is the empty site.
    if (lower.empty()) return std::nullopt;
    return std::string(withoutLeadingWWW(lower));
}

std::optional<RememberedProfile> SiteProfiles::profile(std::string_view address) const {
    auto key = site(address);
    if (!key) return std::nullopt;
    auto found = bySite.find(*key);
    if (found == bySite.end()) return std::nullopt;
    // A remembered default returns a RememberedProfile with no id, whereas none means nothing is
    // remembered. Callers rely on that difference.
    if (found->second == defaultText) return RememberedProfile{};
    auto id = UUID::fromString(found->second);
    if (!id) return std::nullopt;
    return RememberedProfile{*id};
}

void SiteProfiles::remember(const std::optional<UUID>& profile, std::string_view address) {
    if (auto key = site(address)) bySite[*key] = profileText(profile);
}

void SiteProfiles::adopt(const std::map<std::string, RememberedProfile>& byHost) {
    for (const auto& [host, remembered] : byHost) {
        auto key = site("https://" + host + "/");
        if (!key || bySite.contains(*key)) continue;
        bySite[*key] = profileText(remembered.id);
    }
}

void from_json(const Json& j, SiteProfiles& profiles) {
    // Decoded into a separate map first, so a failed read leaves bySite as it was.
    auto map = jsonDecode<std::map<std::string, std::string>>(j);
    if (!map) throw JsonDecodingError("site profiles must be an object of strings");
    profiles.bySite = std::move(*map);
}

void to_json(Json& j, const SiteProfiles& profiles) { j = profiles.bySite; }

}  // namespace morvane
