#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Style/RGB.h"

namespace morvane {

enum class SpaceThemeWheel { analogous, complimentary };
std::string_view rawValue(SpaceThemeWheel);
std::optional<SpaceThemeWheel> spaceThemeWheelFromRaw(std::string_view);

// The colours a theme that follows the system shows in dark mode. Defined outside the theme so
// that it is complete where the theme holds it in an optional (clang needs that).
struct SpaceThemeVariant {
    std::vector<std::string> colors;
    double intensity = 0;
    double noise = 0;
    bool vibrant = false;
    std::optional<std::string> accent;
    bool solid = false;
    bool operator==(const SpaceThemeVariant&) const = default;
};

// A space's colour theme: a gradient of hex colours with its intensity, grain and appearance.
struct SpaceTheme {
    using Variant = SpaceThemeVariant;

    std::vector<std::string> colors;
    double intensity = 0;
    double noise = 0;
    std::string appearance;
    bool vibrant = false;
    std::optional<std::string> accent;
    bool solid = false;
    std::optional<Variant> dark;
    std::optional<std::vector<std::string>> key;
    std::optional<SpaceThemeWheel> wheel;

    bool operator==(const SpaceTheme&) const = default;

    // A theme following the system: the light theme's values, the dark one's as its variant.
    static SpaceTheme following(const SpaceTheme& light, const SpaceTheme& dark);

    bool followsSystem() const { return appearance == "auto"; }
    bool isDark() const;
    static bool isLight(std::string_view appearance, bool systemDark, std::optional<bool> forcedDark = std::nullopt);
    bool usesLightMaterial(bool systemDark, std::optional<bool> forcedDark = std::nullopt) const;
    SpaceTheme resolved(bool systemDark) const;
    static double solidAlpha(double intensity);
    bool drawnOverMaterial() const { return solid || (vibrant && key.has_value()); }
    bool drawnOverDarkGradientMaterial() const { return !solid && vibrant && key.has_value() && isDark(); }

    // The colour the palette tones are made from: the accent, else the first colour.
    std::optional<std::string> paletteSource() const;
    // The four palette tones, darkest first; components may leave 0...1.
    RGB shadedDark() const { return shadedDark(paletteSource()); }
    RGB shaded() const { return shaded(paletteSource()); }
    RGB midTone() const { return midTone(paletteSource()); }
    RGB tintedLight() const { return tintedLight(paletteSource()); }
    static RGB shadedDark(const std::optional<std::string>& source);
    static RGB shaded(const std::optional<std::string>& source);
    static RGB midTone(const std::optional<std::string>& source);
    static RGB tintedLight(const std::optional<std::string>& source);

    static HSL hsl(const RGB& colour);
    static HSV hsb(double r, double g, double b);
    static RGB rgb(double h, double s, double v);  // the hue must be finite
    static RGB displayP3(const RGB& srgb);
    static RGB sRGB(const RGB& displayP3);

    static const std::vector<SpaceTheme>& presets();
    static const SpaceTheme& incognito();

    // Keys in their stored order.
    OrderedJson toJson() const;
};

// Decoding throws JsonDecodingError on a wrongly typed field; a broken `dark` or `wheel` is dropped.
void from_json(const Json& j, SpaceTheme& theme);
void to_json(Json& j, const SpaceTheme& theme);
void from_json(const Json& j, SpaceTheme::Variant& variant);
void to_json(Json& j, const SpaceTheme::Variant& variant);
OrderedJson toOrderedJson(const SpaceTheme::Variant& variant);

}  // namespace morvane
