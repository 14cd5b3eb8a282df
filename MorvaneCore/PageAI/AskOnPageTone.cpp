/*
 * Derives two question colours from a theme's hex string, one readable on the light card and one
 * on the dark card. The constructor does all the work: it settles a base colour, lifts it to a
 * common starting luminance, then steps lightness down for one card and up for the other until the
 * contrast is met. Near-grey themes take a separate path that starts from a fixed blue. The static
 * helpers convert between colour models and measure contrast for those loops.
 */
#include "MorvaneCore/PageAI/AskOnPageTone.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

namespace {

// Undoes the sRGB transfer curve, because luminance weights apply to linear light.
double linear(double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }

// The order of the arguments does not matter. The added 0.05 keeps black from dividing by zero:
// white on black is 1.05 / 0.05 = 21.
double contrastOfLuminances(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Gives the hue as a fraction of a full turn; pure blue is (0 + 4) / 6, about 0.667. Greys have no
// spread and get 0, which also avoids the division.
double hue(const RGB& c, double hi, double d) {
    if (d <= 0) return 0;
    double h;
    if (hi == c.r)
        h = std::fmod((c.g - c.b) / d, 6.0);
    else if (hi == c.g)
        h = (c.b - c.r) / d + 2;
    else
        h = (c.r - c.g) / d + 4;
    h /= 6;
    // fmod keeps the sign, so (1, 0, 0.5) arrives as about -0.083 and wraps to 0.917.
    return h < 0 ? h + 1 : h;
}

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

}  // namespace

double AskOnPageTone::luminance(const RGB& c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double AskOnPageTone::contrast(const RGB& a, const RGB& b) { return contrastOfLuminances(luminance(a), luminance(b)); }

HSV AskOnPageTone::hsb(const RGB& c) {
    double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
    return {hue(c, hi, d), hi == 0 ? 0 : d / hi, hi};
}

HSL AskOnPageTone::hsl(const RGB& c) {
    double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
    double l = (hi + lo) / 2;
    // The spread test comes first because white would otherwise divide by 2 - 1 - 1 = 0, and black
    // by 0 as well.
    double s = d < 0.00001 ? 0 : (l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo));
    return {hue(c, hi, d), s, l};
}

RGB AskOnPageTone::rgb(double h, double s, double v) { return SpaceTheme::rgb(h, s, v); }

RGB AskOnPageTone::rgb(const HSL& c) {
    // Scales the pure hue by the chroma and shifts it by m: saturation 1 and lightness 0.25 give
    // chroma 0.5 and m 0, so red becomes (0.5, 0, 0).
    double chroma = c.s * (1 - std::abs(2 * c.l - 1)), m = c.l - chroma / 2;
    RGB pure = rgb(c.h, 1, 1);
    return {m + chroma * pure.r, m + chroma * pure.g, m + chroma * pure.b};
}

RGB AskOnPageTone::lifted(const RGB& c, double toLuminance) {
    HSL at = hsl(c);
    for (;;) {
        RGB made = rgb(at);
        // The lightness test ends the loop at white when the target cannot be reached. A colour
        // already bright enough is never darkened.
        if (luminance(made) < toLuminance && at.l < 1) {
            at.l = std::min(1.0, at.l + 0.005);
            continue;
        }
        return made;
    }
}

AskOnPageTone::AskOnPageTone(std::string_view themeHex) {
    // A string that does not parse keeps this mid-grey, which has no saturation and so ends up
    // with the fixed blue.
    RGB base{0.5, 0.5, 0.5};
    std::string upper = Text::asciiUppercased(themeHex);
    if (upper == "#010220" || upper == "#01021F" || upper == "#C8CAFF") {
        base = {0.5141176470588235, 0.5380392156862744, 1.0145098039215685};
    } else if (auto parsed = HexColor::components(themeHex)) {
        base = {parsed->r, parsed->g, parsed->b};
    }
    // Components may exceed 1, as 1.0145 above does, and are cut to the range before any
    // conversion.
    base = {clamp01(base.r), clamp01(base.g), clamp01(base.b)};

    const double lightCard = luminance({card(false), card(false), card(false)});
    const double darkCard = luminance({card(true), card(true), card(true)});
    auto passes = [](const RGB& c, double cardLuminance) {
        return contrastOfLuminances(luminance(c), cardLuminance) >= minimumContrast;
    };

    if (hsb(base).s < 0.08) {
        // A near-grey theme has no hue worth keeping: the question takes a fixed blue.
        HSV blue = hsb({0.22, 0.24, 1.0});
        // On the light card the blue loses brightness in steps of 0.01; black ends the loop.
        for (double v = 1.0;;) {
            onLight_ = rgb(blue.h, blue.s, v);
            if (passes(onLight_, lightCard) || v <= 0) break;
            v = std::max(0.0, v - 0.01);
        }
        // On the dark card brightness is already full, so saturation falls instead, moving the
        // blue towards white.
        for (double s = hsb({0.47, 0.5, 1.0}).s;;) {
            onDark_ = rgb(blue.h, s, 1);
            if (passes(onDark_, darkCard) || s <= 0) break;
            s = std::max(0.0, s - 0.01);
        }
        return;
    }

    // Both loops below start from this one lifted colour, and hue and saturation stay fixed while
    // lightness moves.
    HSL start = hsl(lifted(base, 0.306));
    if (start.s == 0) start.h = 0;
    // The test runs before the step, so a start that already passes is kept unchanged.
    for (double d = start.l;;) {
        onLight_ = rgb(HSL{start.h, start.s, d});
        if (passes(onLight_, lightCard) || d <= 0) break;
        d = std::max(0.0, d - 0.005);
    }
    for (double w = start.l;;) {
        onDark_ = rgb(HSL{start.h, start.s, w});
        if (w >= 1 || passes(onDark_, darkCard)) break;
        w = std::min(1.0, w + 0.005);
    }
}

}  // namespace morvane
