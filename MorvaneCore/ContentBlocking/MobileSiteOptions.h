#pragma once
#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// Where a back or forward swipe may start.
enum class MobileSwipeToNavigate { fromAnywhere, fromEdges };
template <> struct RawNames<MobileSwipeToNavigate> {
    static constexpr std::array<std::string_view, 2> names{"fromAnywhere", "fromEdges"};
};
std::string_view label(MobileSwipeToNavigate);

// The phone's six options for one site, all set.
struct MobileSiteOptions {
    bool blockAds = true;
    bool blockCookieBanners = true;
    bool blockTrackers = true;
    bool pinchToSummarize = true;
    bool collapseBottomBar = true;
    MobileSwipeToNavigate swipeToNavigate = MobileSwipeToNavigate::fromAnywhere;
    bool operator==(const MobileSiteOptions&) const = default;
};

// How one site differs from the defaults: only the options it sets.
struct MobileSiteOverride {
    std::optional<bool> blockAds;
    std::optional<bool> blockCookieBanners;
    std::optional<bool> blockTrackers;
    std::optional<bool> pinchToSummarize;
    std::optional<bool> collapseBottomBar;
    std::optional<MobileSwipeToNavigate> swipeToNavigate;

    MobileSiteOverride() = default;
    // Sets each option where `wanted` differs from `defaults`.
    MobileSiteOverride(const MobileSiteOptions& wanted, const MobileSiteOptions& defaults);
    MobileSiteOptions applied(const MobileSiteOptions& defaults) const;
    bool isEmpty() const { return *this == MobileSiteOverride(); }
    bool operator==(const MobileSiteOverride&) const = default;
};

// Options: a switch that is not a Boolean fails, an unknown swipe reads fromAnywhere. Override:
// anything set but unreadable fails.
void to_json(nlohmann::ordered_json& j, const MobileSiteOptions& options);  // keys in field order
void from_json(const nlohmann::json& j, MobileSiteOptions& options);
void to_json(nlohmann::ordered_json& j, const MobileSiteOverride& override);
void from_json(const nlohmann::json& j, MobileSiteOverride& override);

}  // namespace morvane
