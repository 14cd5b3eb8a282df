/*
 * Edits the stored choices by copying them, so each change returns a new value and leaves the one
 * it was called on as it was. The added and removed lists are worked out by ProtectedMediaSites,
 * while the other three are edited here. Reading goes from bytes to JSON to the struct, and a
 * parse that yields nothing or a failed conversion comes back as an error text.
 */
#include "MorvaneCore/Media/ProtectedMediaChoices.h"

#include <algorithm>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Media/ProtectedMediaSites.h"

namespace morvane {

ProtectedMediaChoices ProtectedMediaChoices::choosing(PageEngine engine, std::string_view url) const {
    ProtectedMediaChoices out = *this;
    auto lists = ProtectedMediaSites::choosing(engine, url, added, removed);
    out.added = std::move(lists.added);
    out.removed = std::move(lists.removed);
    if (auto h = ProtectedMediaSites::webHost(url)) {
        if (engine == PageEngine::webKit) {
            std::erase_if(out.kept, [&](const std::string& k) {
                auto m = ProtectedMediaSites::normalizedHost(k);
                // The page's host comes first and the entry second: the test is whether the page
                // lies under the entry, not the reverse.
                return hostIsWithin(*h, m ? *m : k);
            });
        } else if (std::ranges::find(out.kept, *h) == out.kept.end()) {
            out.kept.push_back(*h);
        }
    }
    return out;
}

ProtectedMediaChoices ProtectedMediaChoices::telling(std::string_view host) const {
    ProtectedMediaChoices out = *this;
    if (std::ranges::find(out.told, host) == out.told.end()) out.told.emplace_back(host);
    return out;
}

ProtectedMediaChoices ProtectedMediaChoices::switchingProtectedVideos(bool on, const MixedMediaSite& site) const {
    ProtectedMediaChoices out = *this;
    // Erasing first keeps a host listed at most once, even when it is switched on twice.
    std::erase(out.protectedVideos, site.host);
    if (on) out.protectedVideos.push_back(site.host);
    return out;
}

bool ProtectedMediaChoices::switchesProtectedVideos(const MixedMediaSite& site) const {
    return std::ranges::find(protectedVideos, site.host) != protectedVideos.end();
}

void to_json(OrderedJson& j, const ProtectedMediaChoices& c) {
    j = OrderedJson::object();
    j["added"] = c.added;
    j["removed"] = c.removed;
    j["told"] = c.told;
    // An empty list leaves no key behind, unlike the three above, which are written even when
    // empty.
    if (!c.protectedVideos.empty()) j["protectedVideos"] = c.protectedVideos;
    if (!c.kept.empty()) j["kept"] = c.kept;
}

void from_json(const Json& j, ProtectedMediaChoices& c) {
    if (!j.is_object()) throw JsonDecodingError("the protected media choices are not an object");
    c = {};
    for (auto [key, list] : {std::pair{"added", &c.added}, {"removed", &c.removed}, {"told", &c.told},
                             {"protectedVideos", &c.protectedVideos}, {"kept", &c.kept}})
        *list = jsonRequireOr<std::vector<std::string>>(j, key, std::vector<std::string>{});
}

std::expected<ProtectedMediaChoices, std::string> ProtectedMediaChoices::decode(const Json& json) {
    try {
        return json.get<ProtectedMediaChoices>();
    } catch (const std::exception& e) {
        return std::unexpected(std::string(e.what()));
    }
}

std::expected<ProtectedMediaChoices, std::string> ProtectedMediaChoices::read(std::string_view bytes) {
    auto json = parseJson(bytes);
    if (!json) return std::unexpected(std::string("the protected media choices are not JSON"));
    return decode(*json);
}

std::string ProtectedMediaChoices::bytes() const { return encodeJson(OrderedJson(*this)); }

}  // namespace morvane
