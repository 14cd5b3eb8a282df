#include "MorvaneCore/Links/MobileFavorites.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Foundation/CleanURL.h"

namespace morvane {

std::expected<MobileFavorites, std::string> MobileFavorites::decode(std::string_view text) {
    auto j = parseJson(text);
    if (!j || !j->is_object()) return std::unexpected("The favorites are not a JSON object.");
    MobileFavorites out;
    const Json* sites = jsonMember(*j, "sites");
    if (!sites || sites->is_null()) return out;
    if (!sites->is_array()) return std::unexpected("The favorites' sites are not a list.");
    for (const Json& site : *sites) {
        auto url = jsonOptional<std::string>(site, "url");
        auto title = jsonOptional<std::string>(site, "title");
        if (!url || !title) return std::unexpected("A favorite site lacks its address or title.");
        out.sites.push_back({std::move(*url), std::move(*title)});
    }
    return out;
}

std::string MobileFavorites::encode() const {
    OrderedJson list = OrderedJson::array();
    for (const Site& site : sites) list.push_back(OrderedJson{{"url", site.url}, {"title", site.title}});
    return encodeJson(OrderedJson{{"sites", std::move(list)}});
}

std::string MobileFavorites::key(std::string_view url) {
    std::string out = CleanURL::withoutTrackers(url);
    if (auto hash = out.find('#'); hash != std::string::npos) out.erase(hash);
    if (out.ends_with('/')) out.pop_back();
    return out;
}

bool MobileFavorites::contains(std::string_view url) const {
    const std::string k = key(url);
    return std::ranges::any_of(sites, [&](const Site& site) { return key(site.url) == k; });
}

bool MobileFavorites::toggle(const std::string& url, const std::string& title) {
    const std::string k = key(url);
    if (std::erase_if(sites, [&](const Site& site) { return key(site.url) == k; }) > 0) return false;
    std::string shownTitle = title;
    if (shownTitle.empty()) {
        auto parsed = URL::parse(url);
        auto host = parsed ? parsed->host() : std::nullopt;
        shownTitle = host ? *host : url;
    }
    sites.push_back({url, std::move(shownTitle)});
    return true;
}

void MobileFavorites::move(std::ptrdiff_t from, std::ptrdiff_t to) {
    const auto count = static_cast<std::ptrdiff_t>(sites.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to) return;
    Site site = std::move(sites[std::size_t(from)]);
    sites.erase(sites.begin() + from);
    sites.insert(sites.begin() + to, std::move(site));
}

std::vector<MobileFavorites::Site> MobileFavorites::shown(std::size_t limit) const {
    return {sites.begin(), sites.begin() + std::ptrdiff_t(std::min(limit, sites.size()))};
}

}  // namespace morvane
