#pragma once

namespace morvane {

// The tint of the theme editor's card over the space's backdrop.
namespace ThemeEditorCard {
inline constexpr double showThrough = 0.3;
inline constexpr double materialGain = 0.52;
inline constexpr double materialBase = 27;
inline constexpr double tint = 0.42307692307692313;

// One channel (0...255) of the theme colour and of the backdrop in, the card's channel out.
double shade(double theme, double backdrop);
}  // namespace ThemeEditorCard

}  // namespace morvane
