#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The program's icons: the primary one first, then the alternates the system can switch to.
enum class MobileAppIcon {
    segments, midnight, mono, violet, original, candy, hologram, neon, flutedGlass, schoolbook, colorful, canary, earlyBirds
};
template <> struct RawNames<MobileAppIcon> {
    static constexpr std::array<std::string_view, 13> names{"segments", "midnight", "mono",   "violet",       "original",
                                                            "candy",    "hologram", "neon",   "fluted-glass", "schoolbook",
                                                            "colorful", "canary",   "early-birds"};
};

namespace MobileAppIcons {

inline constexpr std::array<MobileAppIcon, 4> onboardingChoices{MobileAppIcon::segments, MobileAppIcon::midnight, MobileAppIcon::mono,
                                                                MobileAppIcon::violet};

inline std::string_view id(MobileAppIcon icon) { return rawValue(icon); }
std::string label(MobileAppIcon);
// The name handed to the system's alternate-icon setting; none for the primary icon.
std::optional<std::string> alternateName(MobileAppIcon);
std::string previewName(MobileAppIcon);
// The icon the system shows now; an unknown name falls back to the primary icon.
MobileAppIcon fromAlternateName(std::optional<std::string_view> name);

}  // namespace MobileAppIcons

}  // namespace morvane
