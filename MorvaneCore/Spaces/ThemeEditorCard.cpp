/*
 * Blends a theme channel with the adjusted backdrop, using weights that sum to 1.
 */
#include "MorvaneCore/Spaces/ThemeEditorCard.h"

namespace morvane {

double ThemeEditorCard::shade(double theme, double backdrop) {
    return theme * tint + (backdrop * materialGain + materialBase) * 0.5769230769230769;
}

}  // namespace morvane
