#include "MorvaneCore/Page/PageSendApprovals.h"

#include <algorithm>

namespace morvane {

namespace {
bool on(const PageSendApprovals::Grant& grant, UUID tab, const std::string& site) {
    return grant.tab && *grant.tab == tab && grant.site == site && !site.empty();
}
}  // namespace

void PageSendApprovals::approve(std::optional<UUID> tab, std::string site, std::int64_t batch,
                                std::vector<std::string> shows) {
    Grant grant;
    grant.shows = std::move(shows);
    if (tab && !site.empty()) {
        grant.tab = tab;
        grant.site = std::move(site);
    }
    grant.batch = batch >= 1;
    grant.sends = grant.batch ? std::min(batch, batchAtMost) : 1;
    grants.push_back(std::move(grant));
}

std::int64_t PageSendApprovals::draw(UUID tab, const std::string& site) {
    if (site.empty()) return 0;
    for (auto& grant : grants)
        if (!grant.tab) {
            grant.tab = tab;
            grant.site = site;
        }
    std::int64_t sends = 0;
    for (const auto& grant : grants)
        if (on(grant, tab, site)) sends += grant.sends;
    return sends;
}

std::vector<std::string> PageSendApprovals::shows(UUID tab, const std::string& site) const {
    std::vector<std::string> out;
    for (const auto& grant : grants) {
        if (!on(grant, tab, site) || grant.sends <= 0) continue;
        if (grant.shows.empty()) return {};
        for (const auto& line : grant.shows)
            if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
    }
    return out;
}

void PageSendApprovals::spend(UUID tab, const std::string& site, std::int64_t sent) {
    for (auto& grant : grants) {
        if (!on(grant, tab, site)) continue;
        const std::int64_t taken = std::clamp<std::int64_t>(sent, 0, grant.sends);
        grant.sends -= taken;
        sent -= taken;
        // A single approval was for this act or script only.
        if (!grant.batch) grant.sends = 0;
    }
    std::erase_if(grants, [](const Grant& grant) { return grant.sends <= 0; });
}

std::int64_t PageSendApprovals::left() const {
    std::int64_t sends = 0;
    for (const auto& grant : grants) sends += grant.sends;
    return sends;
}

}  // namespace morvane
