#include "MorvaneCore/Spaces/SpaceColorWheel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace morvane {

HSB SpaceColorWheel::hsb(double r, double g, double b) {
    double hi = std::max({r, g, b}), lo = std::min({r, g, b}), delta = hi - lo;
    double hue = 0;
    if (delta != 0) {
        double h;
        if (r == hi) h = std::fmod((g - b) / delta, 6.0);
        else if (g == hi) h = (b - r) / delta + 2;
        else h = (r - g) / delta + 4;
        hue = std::fmod(h * 60 + 360, 360.0);
    }
    return {hue, hi == 0 ? 0 : delta / hi, hi};
}

HSB SpaceColorWheel::hsb(std::string_view hex) {
    auto c = HexColor::components(hex).value_or(RGBComponents{0.5, 0.5, 0.5});
    return hsb(c.r, c.g, c.b);
}

RGBComponents SpaceColorWheel::rgb(double hue, double saturation, double brightness) {
    double h = std::fmod(std::fmod(hue, 360.0) + 360, 360.0) / 60;
    double s = std::clamp(saturation, 0.0, 1.0), v = std::clamp(brightness, 0.0, 1.0);
    double c = v * s, m = v - c, x = c * (1 - std::abs(std::fmod(h, 2.0) - 1));
    RGBComponents out;
    switch (int(h) % 6) {
        case 0: out = {c, x, 0}; break;
        case 1: out = {x, c, 0}; break;
        case 2: out = {0, c, x}; break;
        case 3: out = {0, x, c}; break;
        case 4: out = {x, 0, c}; break;
        default: out = {c, 0, x}; break;
    }
    return {out.r + m, out.g + m, out.b + m};
}

std::string SpaceColorWheel::hex(double hue, double saturation, double brightness) {
    auto c = rgb(hue, saturation, brightness);
    auto channel = [](double v) -> int {
        if (v >= 1) return 255;
        return int(std::round(std::max(v, 0.0) * 255));
    };
    return fmt::format("#{:02X}{:02X}{:02X}", channel(c.r), channel(c.g), channel(c.b));
}

bool SpaceColorWheel::isGreyscale(std::string_view hex) { return hsb(hex).saturation < 0.01; }

}  // namespace morvane
