// The palette tones of a space theme: its source colour moved in lightness, in Display P3,
// until its luminance lies under or over the tone's bound.
#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Spaces/SpaceTheme.h"
#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

namespace {

// A channel spread at or below this counts as grey, which avoids dividing by a near-zero
// difference and getting a meaningless hue.
constexpr double tiny = 0.00001;

// Limits on luminance: below is the highest value allowed and above the lowest. An absent limit is
// not checked.
struct Bounds {
    std::optional<double> below, above;
};

enum class Tone { shadedDark, shaded, midTone, tintedLight };

Bounds bounds(Tone tone) {
    switch (tone) {
        case Tone::shadedDark: return {0.1, std::nullopt};
        case Tone::shaded: return {0.495, std::nullopt};
        // The only tone with both limits, so its luminance must end up between 0.306 and 0.495.
        case Tone::midTone: return {0.495, 0.306};
        case Tone::tintedLight: return {std::nullopt, 0.856};
    }
    return {};
}

// Sources whose tones are fixed rather than computed, in channel values out of 255.
std::optional<RGB> fixedTone(const std::string& source, Tone tone) {
    auto upper = Text::uppercased(source);
    // The match is on the text, ignoring case. The same colour written without the leading # is
    // computed instead.
    if (upper != "#010220" && upper != "#01021F" && upper != "#C8CAFF") return std::nullopt;
    auto of = [](double r, double g, double b) { return RGB{r / 255, g / 255, b / 255}; };
    switch (tone) {
        // Channels may exceed 255: 261.65 / 255 is about 1.026, and it is returned unclamped.
        case Tone::shadedDark: return of(31.06, 42.36, 261.65);
        case Tone::shaded: return of(47, 57.3, 261.1);
        case Tone::midTone: return of(131.1, 137.2, 258.7);
        case Tone::tintedLight: return of(236.2, 237.1, 255.6);
    }
    return std::nullopt;
}

// The colour of hue h and saturation s at lightness l (HSL).
RGB atLightness(double h, double s, double l) {
    // Chroma is widest at lightness 0.5 and shrinks to zero at black and white. With s 0.5 and l
    // 0.75 it is 0.25, so m is 0.625 and the channels run from 0.625 to 0.875.
    double chroma = s * (1 - std::abs(2 * l - 1));
    if (!(chroma > 0)) return {l, l, l};
    auto pure = SpaceTheme::rgb(h, 1, 1);
    double m = l - chroma / 2;
    return {m + chroma * pure.r, m + chroma * pure.g, m + chroma * pure.b};
}

// Keeps the source's hue and saturation and moves only its lightness. A missing or unreadable
// source starts from mid grey, so a tone always comes back.
RGB paletteTone(const std::optional<std::string>& source, Bounds bound) {
    auto parsed = HexColor::components(source.value_or(""));
    RGB start = parsed ? RGB{parsed->r, parsed->g, parsed->b} : RGB{0.5, 0.5, 0.5};
    auto [h, s, l] = SpaceTheme::hsl(SpaceTheme::displayP3(start));
    auto luminanceAt = [&](double lightness) { return DisplayP3::luminance(atLightness(h, s, lightness)); };
    // Finds the lightness whose luminance meets the target. It relies on luminance rising with
    // lightness at a fixed hue and saturation, and on lo and hi lying on either side of the
    // target; 40 halvings narrow the range to about a trillionth of its width.
    auto bisect = [&](double lo, double hi, double target) {
        for (int step = 0; step < 40; ++step) {
            double mid = (lo + hi) / 2;
            if (luminanceAt(mid) < target) lo = mid;
            else hi = mid;
        }
        return (lo + hi) / 2;
    };
    // A colour already within its limits keeps its lightness. When this step lowers a mid tone to
    // about 0.495, the next check passes, since that is still above 0.306.
    if (bound.below && luminanceAt(l) > *bound.below) l = bisect(0, l, *bound.below);
    if (bound.above && luminanceAt(l) < *bound.above) l = bisect(l, 1, *bound.above);
    return SpaceTheme::sRGB(atLightness(h, s, l));
}

RGB tone(const std::optional<std::string>& source, Tone which) {
    if (source)
        if (auto fixed = fixedTone(*source, which)) return *fixed;
    return paletteTone(source, bounds(which));
}

}  // namespace

std::optional<std::string> SpaceTheme::paletteSource() const {
    if (accent) return accent;
    if (!colors.empty()) return colors.front();
    return std::nullopt;
}

RGB SpaceTheme::shadedDark(const std::optional<std::string>& source) { return tone(source, Tone::shadedDark); }
RGB SpaceTheme::shaded(const std::optional<std::string>& source) { return tone(source, Tone::shaded); }
RGB SpaceTheme::midTone(const std::optional<std::string>& source) { return tone(source, Tone::midTone); }
RGB SpaceTheme::tintedLight(const std::optional<std::string>& source) { return tone(source, Tone::tintedLight); }

HSV SpaceTheme::hsb(double r, double g, double b) {
    double top = std::max({r, g, b}), low = std::min({r, g, b}), d = top - low;
    double h = 0;
    if (d > tiny) {
        // fmod keeps the sign, so reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5
        // sixths, or -0.083 of a turn, which the wrap below turns into 0.917.
        double sixths = top == r ? std::fmod((g - b) / d, 6.0) : top == g ? (b - r) / d + 2 : (r - g) / d + 4;
        h = sixths / 6;
        if (h < 0) h += 1;
    }
    return {h, top > 0 ? d / top : 0, top};
}

HSL SpaceTheme::hsl(const RGB& c) {
    double top = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b}), d = top - low;
    double l = (top + low) / 2;
    if (!(d > tiny)) return {0, 0, l};
    // The divisor is the largest spread possible at this lightness. For (1, 0.5, 0.5), l is 0.75
    // and 0.5 / (2 - 1.5) gives full saturation.
    return {hsb(c.r, c.g, c.b).h, l > 0.5 ? d / (2 - top - low) : d / (top + low), l};
}

RGB SpaceTheme::rgb(double h, double s, double v) {
    double i = std::floor(6 * h), f = 6 * h - i;
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // The remainder makes a hue of 1 land on the same red as 0. A hue of 0.5 gives i = 3 and f =
    // 0, so q equals v and the result is cyan.
    switch (static_cast<long long>(i) % 6) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

RGB SpaceTheme::displayP3(const RGB& srgb) { return DisplayP3::fromSRGB(srgb); }
RGB SpaceTheme::sRGB(const RGB& p3) { return DisplayP3::toSRGB(p3); }

}  // namespace morvane
