/*
 * Resolves a space theme to light or dark and mixes its colours with a neutral tone to get opaque
 * paint. The constructor settles the appearance, the tones depend on it, and the gradient stops
 * are sampled from those tones.
 */
#include "MorvaneCore/Spaces/PadTheme.h"

#include <algorithm>

#include "MorvaneCore/Spaces/SpaceColorWheel.h"
#include "MorvaneCore/Spaces/SpaceGradient.h"
#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

// An explicit "light" or "dark" in the resolved theme wins over the system setting.
PadTheme::PadTheme(const SpaceTheme& space, bool systemDark) : theme(space.resolved(systemDark)) {
    if (theme.appearance == "light") dark = false;
    else if (theme.appearance == "dark") dark = true;
    else dark = systemDark;
}

const SpaceTheme& PadTheme::firstSpace() {
    // A static copy keeps the returned reference valid after the preset list is gone.
    static const SpaceTheme first = SpaceTheme::presets().front();
    return first;
}

std::optional<StyleColor> PadTheme::tone(std::string_view hex, double a, bool dark) {
    auto read = HexColor::components(hex);
    if (!read) return std::nullopt;
    bool boost = false;
    if (a >= 1) {
        a = 1;
        boost = true;
    } else if (a < 0) {
        a = 0;
    } else if (a > 0.62) {
        boost = true;
    }
    RGBComponents colour = *read;
    if (boost) {
        auto hsb = SpaceColorWheel::hsb(hex);
        // Above 0.62 the saturation grows with the intensity, up to 1: at 0.8 the factor is 0.18 *
        // 2.2 + 1 = 1.396.
        double saturation = std::min(hsb.saturation * ((a - 0.62) * 2.2 + 1), 1.0);
        if (auto boosted = HexColor::components(SpaceColorWheel::hex(hsb.hue, saturation, hsb.brightness))) colour = *boosted;
    }
    // The weight w is the colour's share against the neutral. Bright colours in dark mode stay
    // between 0.16 and 0.38; otherwise 0.31 gives 0.5 * 0.75 + 0.25 = 0.625.
    double w = dark && HexColor::luminance(*read) >= 0.45 ? a * 0.22 + 0.16 : std::min(a / 0.62, 1.0) * 0.75 + 0.25;
    RGBComponents neutral = dark ? RGBComponents{0.075, 0.066, 0.09} : RGBComponents{0.99, 0.98, 0.97};
    return StyleColor{colour.r * w + neutral.r * (1 - w), colour.g * w + neutral.g * (1 - w), colour.b * w + neutral.b * (1 - w), 1};
}

std::vector<StyleColor> PadTheme::colors() const {
    std::vector<StyleColor> out;
    for (const auto& hex : theme.colors)
        if (auto t = tone(hex, theme.intensity, dark)) out.push_back(*t);
    if (out.empty()) {
        double grey = dark ? 0.09 : 0.96;
        out.push_back({grey, grey, grey, 1});
    }
    return out;
}

std::vector<PadTheme::Stop> PadTheme::stops() const {
    auto tones = colors();  // one grey when nothing reads
    // A single tone needs two equal stops to span the gradient.
    if (tones.size() == 1) return {{tones[0], 0}, {tones[0], 1}};
    std::vector<SpaceGradient::RGBA> input;
    for (const auto& t : tones) input.push_back({t.r, t.g, t.b, 1});
    auto samples = SpaceGradient::samples(input, 9);
    std::vector<Stop> out;
    for (std::size_t i = 0; i < samples.size(); ++i)
        out.push_back({{samples[i].r, samples[i].g, samples[i].b, 1}, double(i) / double(samples.size() - 1)});
    return out;
}

}  // namespace morvane
