#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Links/LinkRoute.h"

namespace morvane {

struct AppSettings;

// Where links go by the user's routes; the first route that matches decides, even when it
// gives nothing.
namespace LinkRouting {
using SpaceAvailable = std::function<bool(const UUID&)>;

const LinkRoute* firstMatch(const std::vector<LinkRoute>& routes, std::string_view address);
// A link from another application: the first matching route's destination, else the default.
LinkDestination destination(const AppSettings& settings, std::string_view externalAddress);
// An address the user typed: the space of the first matching route, when it names one.
std::optional<UUID> space(const AppSettings& settings, std::string_view typedAddress);
// A link clicked in a page: the space it should move to, if any.
std::optional<UUID> space(const AppSettings& settings, std::string_view linkAddress, std::optional<UUID> currentSpace,
                          bool isStandalone, const SpaceAvailable& spaceAvailable);
}  // namespace LinkRouting

// A link tab's window in which a redirect may still move it to its routed space.
struct LinkRedirectState {
    static constexpr std::chrono::duration<double> clientRedirectGrace{2.0};

    bool isTransient = true;
    std::optional<Date> settledAt;

    // Only the first finished load while transient starts the grace time.
    void noteLoadFinished(Date at);
    bool isWithinTransientWindow(Date now) const;
    void retireTransient();
    bool operator==(const LinkRedirectState&) const = default;
};

struct LinkRedirectDecision {
    std::optional<UUID> moveToSpace;  // none: leave the tab where it is
    bool follow = false;              // the window follows the tab into the space

    static LinkRedirectDecision none() { return {}; }
    static LinkRedirectDecision moveTab(UUID space, bool follow) { return {space, follow}; }
    bool operator==(const LinkRedirectDecision&) const = default;
};

namespace LinkRedirectRouting {
// The lower-case host of an http(s) address without one leading "www.".
std::optional<std::string> normalizedHost(std::string_view address);
std::optional<UUID> targetSpace(std::string_view address, std::optional<UUID> currentSpace, bool isStandalone,
                                const std::vector<LinkRoute>& routes, const LinkRouting::SpaceAvailable& spaceAvailable);
struct TabFacts {
    std::optional<UUID> currentSpace;
    bool isStandalone = false;
    bool isPinnedOrFavorite = false;
    bool inSplit = false;
    bool isInFront = false;
};
// Retires `state` once the window has passed or the tab moves.
LinkRedirectDecision decision(std::string_view address, const TabFacts& tab, LinkRedirectState& state,
                              const std::vector<LinkRoute>& routes, const LinkRouting::SpaceAvailable& spaceAvailable, Date now);
}  // namespace LinkRedirectRouting

}  // namespace morvane
