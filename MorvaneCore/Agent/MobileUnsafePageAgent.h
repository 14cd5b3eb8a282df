#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Page/MobilePageSecurity.h"

namespace morvane {

// Keeps the agent from entering data on pages that are not secure (plain http, or a
// certificate the user let through), unless the user let it go on for that site in this task.
struct MobileUnsafePageAgent {
    std::set<std::string> allowedSites;

    static const std::set<std::string, std::less<>>& pausingSteps();

    static constexpr double barHeight = 34, barCornerRadius = 10, barLeading = 10, barTrailing = 14, barSpacing = 8,
                            barOrb = 15, barLabelSize = 13, barBorderOpacity = 0.3;
    static constexpr std::uint32_t barFill = 0xF1EAFE, barBorder = 0x7A4FD6, barInk = 0x4B2FA0;
    static constexpr std::string_view goOnTitle = "Let It Go On Here";
    static constexpr std::string_view stopTitle = "Stop Agent";

    // The registrable site of the site, else the site lower-cased without a leading "www.".
    static std::string key(std::string_view site);

    bool pauses(std::string_view site, MobilePageSecurity security, const std::vector<std::string>& steps) const;
    bool pausesConfirmation(std::string_view site, MobilePageSecurity security) const;
    void letGoOn(std::string_view site) { allowedSites.insert(key(site)); }
    void taskEnded() { allowedSites.clear(); }

    static std::string reason(MobilePageSecurity security);
    static std::string banner(MobilePageSecurity security);
    static std::string toolResult(std::string_view site, MobilePageSecurity security);

    bool operator==(const MobileUnsafePageAgent&) const = default;
};

}  // namespace morvane
