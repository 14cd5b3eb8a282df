#include "MorvaneCore/Links/LinkRouting.h"

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

const LinkRoute* LinkRouting::firstMatch(const std::vector<LinkRoute>& routes, std::string_view address) {
    for (const auto& route : routes)
        if (route.matches(address)) return &route;
    return nullptr;
}

void LinkRedirectState::noteLoadFinished(Date at) {
    if (isTransient && !settledAt) settledAt = at;
}

bool LinkRedirectState::isWithinTransientWindow(Date now) const {
    if (!isTransient) return false;
    if (!settledAt) return true;
    return std::chrono::duration<double>(now - *settledAt) <= clientRedirectGrace;
}

void LinkRedirectState::retireTransient() {
    isTransient = false;
    settledAt.reset();
}

std::optional<std::string> LinkRedirectRouting::normalizedHost(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) return std::nullopt;
    auto host = url->host();
    if (!host) return std::nullopt;
    std::string lowered(withoutLeadingWWW(Text::lowercased(*host)));
    if (lowered.empty()) return std::nullopt;
    return lowered;
}

std::optional<UUID> LinkRedirectRouting::targetSpace(std::string_view address, std::optional<UUID> currentSpace, bool isStandalone,
                                                     const std::vector<LinkRoute>& routes,
                                                     const LinkRouting::SpaceAvailable& spaceAvailable) {
    if (isStandalone || !normalizedHost(address)) return std::nullopt;
    const auto* route = LinkRouting::firstMatch(routes, address);
    if (!route || route->destination.kind != LinkDestination::Kind::space) return std::nullopt;
    const UUID space = *route->destination.space;
    if (currentSpace == space || !spaceAvailable(space)) return std::nullopt;
    return space;
}

LinkRedirectDecision LinkRedirectRouting::decision(std::string_view address, const TabFacts& tab, LinkRedirectState& state,
                                                   const std::vector<LinkRoute>& routes,
                                                   const LinkRouting::SpaceAvailable& spaceAvailable, Date now) {
    if (!state.isWithinTransientWindow(now)) {
        state.retireTransient();
        return LinkRedirectDecision::none();
    }
    if (tab.isPinnedOrFavorite || tab.inSplit) return LinkRedirectDecision::none();
    auto space = targetSpace(address, tab.currentSpace, tab.isStandalone, routes, spaceAvailable);
    if (!space) return LinkRedirectDecision::none();
    state.retireTransient();
    return LinkRedirectDecision::moveTab(*space, tab.isInFront);
}

}  // namespace morvane
