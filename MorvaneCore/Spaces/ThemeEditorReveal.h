#pragma once
#include <optional>

#include "MorvaneCore/Spaces/SpaceGeometry.h"

namespace morvane {

// The spring with which the theme editor's card grows in, and the point it grows from.
namespace ThemeEditorReveal {
inline constexpr double response = 0.34;
inline constexpr double dampingFraction = 0.78;
inline constexpr double startScale = 0;
inline constexpr double startOpacity = 0;
inline constexpr double stiffness = 341.50880280586006;
inline constexpr double damping = 28.828732585882804;

// The under-damped step response: it overshoots 1 slightly before settling.
double scale(double t);
double opacity(double t);  // never above 1
double progress(double t);
SpaceGeometry::Point anchor(std::optional<SpaceGeometry::Point> click, double cardTop, double cardBottom);
}  // namespace ThemeEditorReveal

}  // namespace morvane
