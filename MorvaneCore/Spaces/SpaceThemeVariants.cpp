/*
 * Builds complete space themes from the key, the list of colours the user picked, plus intensity,
 * noise and appearance. Each recipe derives the colours, takes the first as accent and passes both
 * to ending, which settles whether the theme is solid or vibrant. The theme method chooses the
 * recipe, then records the key and wheel, so the other builders return themes without them. A
 * separate check replaces a dark half made by darkenedHalf with one made by picked.
 */
#include "MorvaneCore/Spaces/SpaceThemeVariants.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

namespace {

bool isDarkColour(std::string_view hex) {
    auto l = HexColor::luminance(hex);
    // Uses the same 0.45 threshold as SpaceTheme::isDark, so change both together; an unreadable
    // colour is not dark.
    return l && *l < 0.45;
}

// One colour is repeated and drawn solid; none or several are drawn as a vibrant gradient.
SpaceTheme ending(std::vector<std::string> colors, std::optional<std::string> accent, double intensity, double noise,
                  std::string appearance) {
    SpaceTheme t;
    t.intensity = intensity;
    t.noise = noise;
    t.appearance = std::move(appearance);
    t.accent = std::move(accent);
    if (colors.size() == 1) {
        // After this the colour list is either empty or has at least two entries, and solid and
        // vibrant are never both set.
        colors.push_back(colors.front());
        t.solid = true;
    } else {
        t.vibrant = true;
    }
    t.colors = std::move(colors);
    return t;
}

SpaceTheme::Variant variantOf(const SpaceTheme& t) {
    return {t.colors, t.intensity, t.noise, t.vibrant, t.accent, t.solid};
}

}  // namespace

SpaceTheme SpaceThemeVariants::picked(const Key& key, double intensity, double noise, std::string_view appearance) {
    std::vector<std::string> colors;
    for (const auto& c : key) colors.push_back(Text::uppercased(c));
    std::optional<std::string> accent;
    if (!colors.empty()) accent = colors.front();
    return ending(std::move(colors), std::move(accent), intensity, noise, std::string(appearance));
}

SpaceTheme SpaceThemeVariants::light(const Key& key, double intensity, double noise) {
    std::vector<std::string> colors = key;
    // The first colour decides for the whole key: if it is dark, every colour is raised to
    // lightness 0.9, bright ones included. Otherwise the key is used exactly as written.
    if (!key.empty() && isDarkColour(key.front()))
        for (auto& c : colors) c = shade(c, 0.9);
    std::optional<std::string> accent;
    if (!colors.empty()) accent = colors.front();
    return ending(std::move(colors), std::move(accent), intensity, noise, "light");
}

SpaceTheme SpaceThemeVariants::dark(const Key& key, double intensity, double noise) {
    return picked(key, intensity, noise, "dark");
}

SpaceTheme SpaceThemeVariants::darkenedHalf(const Key& key, double intensity, double noise) {
    std::vector<std::string> colors;
    // Here each colour is judged by itself: dark ones stay, and the others drop to lightness
    // 0.064.
    for (const auto& c : key) colors.push_back(isDarkColour(c) ? Text::uppercased(c) : shade(c, 0.064));
    std::optional<std::string> accent;
    if (!colors.empty()) accent = colors.front();
    return ending(std::move(colors), std::move(accent), intensity, noise, "dark");
}

SpaceTheme SpaceThemeVariants::colourless(double intensity, double noise, std::string_view appearance) {
    SpaceTheme light;
    light.colors = {"#CDCDFC", "#FFE5E5"};
    light.intensity = intensity;
    light.noise = noise;
    light.appearance = "light";
    // This accent and the dark one below are sources with fixed palette tones, so the tones are
    // looked up rather than computed.
    light.accent = "#C8CAFF";
    SpaceTheme dark;
    dark.colors = {"#2C273B", "#32263A"};
    // The dark half is drawn at full intensity whatever the caller passed; only the noise is
    // shared.
    dark.intensity = 1.0;
    dark.noise = noise;
    dark.appearance = "dark";
    dark.accent = "#010220";
    if (appearance == "light") return light;
    if (appearance == "dark") return dark;
    return SpaceTheme::following(light, dark);
}

SpaceTheme SpaceThemeVariants::theme(const Key& key, double intensity, double noise, std::string_view appearance,
                                     std::optional<SpaceThemeWheel> wheel) {
    if (key.empty()) {
        auto t = colourless(intensity, noise, appearance);
        // The key is present but empty, which isDark treats like no key, so the appearance still
        // decides.
        t.key = Key{};
        t.wheel.reset();
        return t;
    }
    // An explicit "light" keeps the picked colours, even dark ones; only the light half of a theme
    // that follows the system is lightened. Any other appearance text is treated as following the
    // system.
    SpaceTheme t = appearance == "light"  ? picked(key, intensity, noise, "light")
                   : appearance == "dark" ? picked(key, intensity, noise, "dark")
                                          : SpaceTheme::following(light(key, intensity, noise),
                                                                  picked(key, intensity, noise, "dark"));
    // Stored as given, before uppercasing or shading, so both halves can be derived from it again.
    t.key = key;
    t.wheel = key.size() == 1 ? std::nullopt : wheel;
    return t;
}

std::optional<SpaceTheme> SpaceThemeVariants::upgradedDarkHalf(const SpaceTheme& t) {
    if (t.appearance != "auto" || !t.key || t.key->empty() || !t.dark) return std::nullopt;
    // Rebuilds what darkenedHalf would give for this key. The exact comparison works because
    // intensity and noise are copied, not calculated; a dark half that differs in any value is
    // left alone.
    auto old = variantOf(darkenedHalf(*t.key, t.intensity, t.noise));
    auto fresh = variantOf(picked(*t.key, t.intensity, t.noise, "dark"));
    // When every key colour is dark, both recipes give the same variant, and nothing is returned
    // because there is nothing to change.
    if (!(*t.dark == old) || *t.dark == fresh) return std::nullopt;
    SpaceTheme out = t;
    out.dark = fresh;
    return out;
}

// Keeps a colour's hue and saturation and sets its HSL lightness. Pure red at 0.064 has s 1 and
// hue 0, so chroma is 0.128, x and m are 0, and the result is (0.128, 0, 0).
std::string SpaceThemeVariants::shade(std::string_view hex, double lightness) {
    auto c = HexColor::components(hex).value_or(RGBComponents{0.5, 0.5, 0.5});
    double top = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b}), d = top - low;
    // Greys, including black and white, skip the division; for black and white the divisor would
    // be zero.
    double s = d != 0 ? d / (1 - std::abs(top + low - 1)) : 0;
    double hue = 0;
    if (d > 0) {
        double sixths = top == c.r ? std::fmod((c.g - c.b) / d, 6.0) : top == c.g ? (c.b - c.r) / d + 2 : (c.r - c.g) / d + 4;
        // Adding a full turn before taking the fraction wraps negative hues: -0.5 sixths becomes
        // 0.917 of a turn, so hue is 5.5, always below 6.
        double turn = sixths / 6 + 1;
        hue = 6 * (turn - std::trunc(turn));
    }
    double chroma = (1 - std::abs(2 * lightness - 1)) * std::min(s, 1.0);
    // The second strongest channel, from hue modulo 2: at 5.5 the remainder is 1.5, which gives
    // half the chroma.
    double x = chroma * (1 - std::abs((hue - 2 * std::trunc(hue / 2)) - 1));
    double m = lightness - chroma / 2;
    double r = 0, g = 0, b = 0;
    switch (int(hue)) {
        case 0: r = chroma, g = x; break;
        case 1: r = x, g = chroma; break;
        case 2: g = chroma, b = x; break;
        case 3: g = x, b = chroma; break;
        case 4: r = x, b = chroma; break;
        default: r = chroma, b = x; break;
    }
    return HexColor::hex(m + r, m + g, m + b);
}

}  // namespace morvane
