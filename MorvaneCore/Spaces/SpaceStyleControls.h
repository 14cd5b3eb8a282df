#pragma once

#include "MorvaneCore/Spaces/SpaceGeometry.h"

namespace morvane {

// The intensity and grain sliders of the theme editor.
namespace SpaceStyleControls {
inline constexpr double intensityStep = 0.1;
inline constexpr double grainStep = 0.2;
inline constexpr double waveMaxAmplitude = 14.25;
inline constexpr double waveLine = 5;
inline constexpr double trackInset = 10.5;
inline constexpr double heldScale = 1.1;
inline constexpr double heldSpringResponse = 0.25;
inline constexpr double heldSpringDamping = 0.9;

// Whether moving the slider between the two values passes a tick mark.
bool ticks(double from, double to, double step);
double waveAmplitude(double value);
SpaceGeometry::Size thumbSize(double value, bool held);
}  // namespace SpaceStyleControls

}  // namespace morvane
