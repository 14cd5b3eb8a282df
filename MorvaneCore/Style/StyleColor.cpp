/*
 * Writes a colour as style-sheet text, clamping out-of-range components; 0.5 becomes 128, while
 * opacity stays a fraction.
 */
#include "MorvaneCore/Style/StyleColor.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace morvane {

std::string StyleColor::css() const {
    auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return fmt::format("rgba({},{},{},{:.4g})", byte(r), byte(g), byte(b), std::clamp(a, 0.0, 1.0));
}

}  // namespace morvane
