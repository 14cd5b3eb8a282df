#pragma once
#include <string_view>

#include "MorvaneCore/Style/RGB.h"

namespace morvane {

// The question's colours for a space's theme: the theme's hue, darkened on the light card and
// lightened on the dark card just enough to read (a contrast of 4.5 where one is reachable).
class AskOnPageTone {
public:
    explicit AskOnPageTone(std::string_view themeHex);

    const RGB& questionOnLight() const { return onLight_; }
    const RGB& questionOnDark() const { return onDark_; }
    const RGB& button() const { return onLight_; }
    const RGB& question(bool dark) const { return dark ? onDark_ : onLight_; }

    static constexpr double minimumContrast = 4.5;
    // The card's grey level (r = g = b).
    static constexpr double card(bool dark) { return dark ? 0.16 : 0.985; }

    // sRGB relative luminance.
    static double luminance(const RGB& c);
    // 1 ... 21.
    static double contrast(const RGB& a, const RGB& b);
    static HSV hsb(const RGB& c);
    static HSL hsl(const RGB& c);
    static RGB rgb(double h, double s, double v);
    static RGB rgb(const HSL& hsl);
    // Lightness raised in steps of 0.005 until the colour reaches the luminance or white.
    static RGB lifted(const RGB& c, double toLuminance);

    bool operator==(const AskOnPageTone&) const = default;

private:
    RGB onLight_, onDark_;
};

}  // namespace morvane
