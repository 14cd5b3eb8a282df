#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Spaces/SpaceTheme.h"

namespace morvane {

// Complete themes made from the one to three key colours the user picked.
namespace SpaceThemeVariants {

using Key = std::vector<std::string>;

SpaceTheme theme(const Key& key, double intensity, double noise, std::string_view appearance,
                 std::optional<SpaceThemeWheel> wheel);
SpaceTheme picked(const Key& key, double intensity, double noise, std::string_view appearance);
SpaceTheme light(const Key& key, double intensity, double noise);
SpaceTheme dark(const Key& key, double intensity, double noise);
// The dark half as an earlier rule made it, which stored themes may still carry.
SpaceTheme darkenedHalf(const Key& key, double intensity, double noise);
SpaceTheme colourless(double intensity, double noise, std::string_view appearance);
// The stored theme with an old dark half replaced; nothing when there is nothing to change.
std::optional<SpaceTheme> upgradedDarkHalf(const SpaceTheme& theme);
// "#RRGGBB" of the colour with its HSL lightness replaced; an unreadable colour counts as mid grey.
std::string shade(std::string_view hex, double lightness);

}  // namespace SpaceThemeVariants
}  // namespace morvane
