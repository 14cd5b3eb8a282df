/*
 * Converts colours between hex text and HSB and derives up to three key colours from one base hue.
 * The harmony functions read the first colour with padHSB, turn its hue by the angles from
 * offsets() and write the results with padHex, so they work in Display P3 while the stored text is
 * sRGB. set() is the shared generator behind placing, adding and removing, and it returns at least
 * one colour, which adding() and removing() rely on when they skip the first.
 */
#include "MorvaneCore/Spaces/SpaceColorWheel.h"

#include <algorithm>
#include <cmath>


namespace morvane {

HSB SpaceColorWheel::hsb(double r, double g, double b) {
    double hi = std::max({r, g, b}), lo = std::min({r, g, b}), delta = hi - lo;
    double hue = 0;
    if (delta != 0) {
        double h;
        // When red is the largest the quotient lies between -1 and 1, so the hue can be negative
        // here; adding 360 below brings it into range. For 1, 0, 0.5 it is -0.5, which ends as 330
        // degrees.
        if (r == hi) h = std::fmod((g - b) / delta, 6.0);
        else if (g == hi) h = (b - r) / delta + 2;
        else h = (r - g) / delta + 4;
        hue = std::fmod(h * 60 + 360, 360.0);
    }
    // Black has no largest channel to divide by, so its saturation is set to 0.
    return {hue, hi == 0 ? 0 : delta / hi, hi};
}

HSB SpaceColorWheel::hsb(std::string_view hex) {
    auto c = HexColor::components(hex).value_or(RGBComponents{0.5, 0.5, 0.5});
    return hsb(c.r, c.g, c.b);
}

RGBComponents SpaceColorWheel::rgb(double hue, double saturation, double brightness) {
    // Two fmod steps wrap negative hues as well, which lets callers add or subtract offsets
    // freely: -40 becomes 320, sector 5.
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
    return HexColor::hex(c.r, c.g, c.b);
}

// Unreadable text reads as mid grey, so it also counts as greyscale.
bool SpaceColorWheel::isGreyscale(std::string_view hex) { return hsb(hex).saturation < 0.01; }

namespace {
// The wheel's encoding raises values below 0 to 0 first; values above 1 pass to the hex step.
double padEncode(double v) { return DisplayP3::encode(std::max(v, 0.0)); }
}  // namespace

HSB SpaceColorWheel::padHSB(std::string_view hex) {
    auto c = HexColor::components(hex).value_or(RGBComponents{0.5, 0.5, 0.5});
    auto p = DisplayP3::linearFromLinearSRGB({DisplayP3::decode(c.r), DisplayP3::decode(c.g), DisplayP3::decode(c.b)});
    return hsb(padEncode(p.r), padEncode(p.g), padEncode(p.b));
}

std::string SpaceColorWheel::padHex(double hue, double saturation, double brightness) {
    auto c = rgb(hue, saturation, brightness);
    // The matrices apply to linear light, hence decoding before and encoding after. A saturated P3
    // colour can lie outside sRGB, so reading the hex back need not return the same saturation.
    auto s = DisplayP3::linearSRGBFromLinear({DisplayP3::decode(c.r), DisplayP3::decode(c.g), DisplayP3::decode(c.b)});
    return HexColor::hex(padEncode(s.r), padEncode(s.g), padEncode(s.b));
}

// Saturation is highest at distance 0 and falls outwards: 89 gives 0.5, and from 160.2 on it stays
// at padPalest.
double SpaceColorWheel::padSaturation(double distance) { return std::clamp(1 - distance / padFade, padPalest, 1.0); }

double SpaceColorWheel::padDistance(std::string_view hex) {
    // Greys are put at distance 0, although the formula below would place them at the outer edge.
    if (isGreyscale(hex)) return 0;
    return (1 - std::min(padHSB(hex).saturation, 1.0)) * padFade;
}

// Matches the analogous angles listed in offsets(), so the two must change together.
double SpaceColorWheel::offset(int index) { return index == 0 ? 0 : index == 1 ? spread : -spread; }

std::vector<double> SpaceColorWheel::offsets(SpaceThemeWheel wheel, int count) {
    // A complimentary pair sits at 180 degrees, but a trio uses 150 and 210, so going from two
    // colours to three also moves the second. The list is cut to count and cannot grow beyond
    // three.
    std::vector<double> all = wheel == SpaceThemeWheel::analogous ? std::vector<double>{0, 40, -40}
                              : count < 3                        ? std::vector<double>{0, 180}
                                                                 : std::vector<double>{0, 150, 210};
    all.resize(std::size_t(std::clamp(count, 0, int(all.size()))));
    return all;
}

std::vector<std::string> SpaceColorWheel::set(double hue, double saturation, double brightness, int count,
                                              SpaceThemeWheel wheel) {
    std::vector<std::string> out;
    for (double o : offsets(wheel, std::max(count, 1))) out.push_back(padHex(hue + o, saturation, brightness));
    return out;
}

std::vector<std::string> SpaceColorWheel::placed(const std::vector<std::string>& colors, int handle, double hue,
                                                 double saturation, SpaceThemeWheel wheel) {
    double brightness = padBrightness;
    if (!colors.empty()) {
        double b = padHSB(colors.front()).brightness;
        // A very dark grey is lifted to 0.2, because at brightness 0 each hue would come out
        // black.
        brightness = isGreyscale(colors.front()) && b <= 0.2 ? 0.2 : b;
    }
    int n = colors.empty() ? 1 : int(colors.size());
    auto offs = offsets(wheel, n);
    int i = std::clamp(handle, 0, std::min(n, int(offs.size())) - 1);
    // Subtracting the handle's own offset makes that handle land on the given hue. Dragging handle
    // 1 of an analogous trio to 100 gives a base of 60 and hues 60, 100 and 20.
    return set(hue - offs[std::size_t(i)], saturation, brightness, n, wheel);
}

SpaceColorWheel::Added SpaceColorWheel::adding(const std::vector<std::string>& colors, SpaceThemeWheel wheel) {
    if (!canAdd(colors)) return {colors, wheel};
    auto [h, s, b] = padHSB(colors.front());
    // Going from one colour to two switches to complimentary whatever was passed in; going from
    // two to three keeps the caller's harmony.
    auto harmony = colors.size() == 1 ? SpaceThemeWheel::complimentary : wheel;
    auto generated = set(h, s, b, int(colors.size()) + 1, harmony);
    // The first colour keeps its exact text, as a trip through P3 and back could alter it.
    std::vector<std::string> key{colors.front()};
    key.insert(key.end(), generated.begin() + 1, generated.end());
    return {key, harmony};
}

std::vector<std::string> SpaceColorWheel::removing(const std::vector<std::string>& colors, SpaceThemeWheel wheel) {
    if (colors.size() < 2) return {};
    auto [h, s, b] = padHSB(colors.front());
    // The remaining companions are generated afresh, so a complimentary trio cut to two has its
    // second colour move from 150 back to 180 degrees.
    auto generated = set(h, s, b, int(colors.size()) - 1, wheel);
    std::vector<std::string> key{colors.front()};
    key.insert(key.end(), generated.begin() + 1, generated.end());
    return key;
}

bool SpaceColorWheel::canAdd(int count) { return count == 1 || count == 2; }
bool SpaceColorWheel::canAdd(const std::vector<std::string>& colors) {
    // The count test must come first, since it keeps front() from being called on an empty list.
    return canAdd(int(colors.size())) && !isGreyscale(colors.front());
}
bool SpaceColorWheel::canRemove(int count) { return count > 0; }

int SpaceColorWheel::grabbedKnob(SpaceGeometry::Point at, const std::vector<Knob>& knobs) {
    // Runs backwards so that a later knob wins where knobs overlap. The result is 0 for an empty
    // list too, so it is not proof that a knob exists.
    for (int i = int(knobs.size()) - 1; i >= 0; --i) {
        const auto& k = knobs[std::size_t(i)];
        if (std::hypot(at.x - k.centre.x, at.y - k.centre.y) <= k.radius) return i;
    }
    return 0;
}

}  // namespace morvane
