#include "MorvaneCore/Page/PageSendApprovals.h"

#include <algorithm>

#include "MorvaneCore/Page/PageSendShape.h"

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

std::vector<PageSendApprovals::Grant> PageSendApprovals::drawn(UUID tab, const std::string& site) const {
    std::vector<Grant> out;
    for (const auto& grant : grants)
        if (on(grant, tab, site) && grant.sends > 0) out.push_back(grant);
    return out;
}

namespace {
bool showed(const PageSendApprovals::Grant& grant, const std::optional<PageSendShape>& sent) {
    if (grant.shows.empty()) return true;
    if (!sent) return false;
    return std::any_of(grant.shows.begin(), grant.shows.end(), [&](const std::string& line) {
        const auto shown = PageSendShape::parse(line);
        return shown && sent->within(*shown);
    });
}
}  // namespace

void PageSendApprovals::spend(UUID tab, const std::string& site, std::int64_t sent, const std::vector<std::string>& lines,
                              bool lapses) {
    sent = std::max<std::int64_t>(sent, 0);
    std::vector<bool> used(grants.size(), false);
    auto take = [&](std::size_t i) {
        --grants[i].sends;
        --sent;
        used[i] = true;
    };
    // A send that was read goes to an approval whose card showed it, as the page's gate let it go.
    for (const auto& line : lines) {
        if (sent <= 0) break;
        const auto shape = PageSendShape::parse(line);
        for (std::size_t i = 0; i < grants.size(); ++i)
            if (on(grants[i], tab, site) && grants[i].sends > 0 && showed(grants[i], shape)) {
                take(i);
                break;
            }
    }
    for (std::size_t i = 0; i < grants.size() && sent > 0; ++i)
        while (on(grants[i], tab, site) && grants[i].sends > 0 && sent > 0) take(i);
    for (std::size_t i = 0; i < grants.size(); ++i)
        // A single approval was for this act or script only.
        if (on(grants[i], tab, site) && !grants[i].batch && (lapses || used[i])) grants[i].sends = 0;
    std::erase_if(grants, [](const Grant& grant) { return grant.sends <= 0; });
}

std::int64_t PageSendApprovals::left() const {
    std::int64_t sends = 0;
    // The send of the page's script a card of its forms lets go besides them is of the same
    // approval, not one more.
    for (const auto& grant : grants)
        if (grant.shows.size() != 1 || !PageSendShape::isAnyScript(grant.shows.front())) sends += grant.sends;
    return sends;
}

}  // namespace morvane
