/*
 * Keeps the list of approvals and matches them to a tab and site. approve adds a grant, bound at
 * once or left open; draw binds open grants, copies an opener's grants to a window named through
 * follow, and marks the ones an act used. The const queries only read, so what they return depends
 * on the draws made before them.
 */
#include "MorvaneCore/Page/PageSendApprovals.h"

#include <algorithm>

#include "MorvaneCore/Page/PageSendRule.h"

namespace morvane {

const std::int64_t PageSendApprovals::pass = 1;

namespace {
// A grant bound to no tab never matches, and the site must be equal in full.
bool on(const PageSendApprovals::Grant& grant, UUID tab, const std::string& site) {
    return grant.tab && *grant.tab == tab && grant.site == site && !site.empty();
}
}  // namespace

void PageSendApprovals::approve(std::optional<UUID> tab, std::string site, std::vector<std::string> shows) {
    // Numbered over the program's life, so that no two approvals of any run share a number.
    static std::int64_t given = 0;
    Grant grant;
    grant.id = ++given;
    grant.shows = std::move(shows);
    // Tab and site are set together or not at all: a tab with an empty site leaves the grant open
    // for the first draw.
    if (tab && !site.empty()) {
        grant.tab = tab;
        grant.site = std::move(site);
    }
    grants.push_back(std::move(grant));
}

void PageSendApprovals::follow(UUID from, UUID to) {
    // A repeated pair would make draw copy the opener's grants twice.
    if (from == to || std::find(windows.begin(), windows.end(), std::pair{from, to}) != windows.end()) return;
    windows.emplace_back(from, to);
}

std::int64_t PageSendApprovals::draw(UUID tab, const std::string& site, bool acting) {
    // Returns before the loops, so a page without a site binds no open grant.
    if (site.empty()) return 0;
    // A window a step opened draws on its opener's approvals, on the site it is on now.
    if (std::none_of(grants.begin(), grants.end(), [&](const Grant& grant) { return on(grant, tab, site); })) {
        // Gathered apart, because adding to `grants` while walking it would invalidate the loop.
        std::vector<Grant> opened;
        for (const auto& [from, to] : windows)
            for (const auto& grant : grants)
                if (to == tab && grant.tab == from && !grant.site.empty()) opened.push_back(Grant{tab, site, grant.shows, false, grant.id});
        grants.insert(grants.end(), opened.begin(), opened.end());
    }
    bool any = false;
    for (auto& grant : grants) {
        // Every open grant binds here, even when another already matches this tab and site.
        if (!grant.tab) {
            grant.tab = tab;
            grant.site = site;
        }
        if (!on(grant, tab, site)) continue;
        any = true;
        // Stays true once set; a later draw with `acting` false does not clear it.
        grant.acted = grant.acted || acting;
    }
    return any ? pass : 0;
}

// Looks at the tab alone, so an act on one site still counts after the tab moves to another.
bool PageSendApprovals::actedOn(UUID tab) const {
    return std::any_of(grants.begin(), grants.end(), [&](const Grant& grant) { return grant.acted && grant.tab == tab; });
}

std::vector<std::string> PageSendApprovals::shows(UUID tab, const std::string& site) const {
    std::vector<std::string> out;
    for (const auto& grant : grants) {
        if (!on(grant, tab, site)) continue;
        for (const auto& line : grant.shows)
            if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
    }
    return out;
}

// Returns copies and binds nothing: an open grant is missing here until a draw has bound it.
std::vector<PageSendApprovals::Grant> PageSendApprovals::drawn(UUID tab, const std::string& site) const {
    std::vector<Grant> out;
    for (const auto& grant : grants)
        if (on(grant, tab, site)) out.push_back(grant);
    return out;
}

}  // namespace morvane
