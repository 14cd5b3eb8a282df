/*
 * Converts colours between encoded sRGB and encoded Display P3: undo the shared transfer curve,
 * apply a matrix, encode again. The matrices hold only for linear light, so the decoding must come
 * first.
 */
#include "MorvaneCore/Style/RGB.h"

#include <cmath>

namespace morvane {

double DisplayP3::decode(double x) {
    double a = std::abs(x);
    // A short straight piece near black, then a power curve: 0.5 decodes to about 0.214, and -0.5
    // to about -0.214.
    double v = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
    return std::copysign(v, x);
}

double DisplayP3::encode(double x) {
    double a = std::abs(x);
    double v = a <= 0.0031308 ? 12.92 * a : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
    return std::copysign(v, x);
}

RGB DisplayP3::linearFromLinearSRGB(const RGB& c) {
    // Each row sums to about 1, so white and greys keep equal components.
    return {0.8224621 * c.r + 0.177538 * c.g, 0.0331941 * c.r + 0.9668058 * c.g,
            0.0170827 * c.r + 0.0723974 * c.g + 0.9105199 * c.b};
}

RGB DisplayP3::linearSRGBFromLinear(const RGB& c) {
    return {1.2249401 * c.r - 0.2249404 * c.g, -0.0420569 * c.r + 1.0420571 * c.g,
            -0.0196376 * c.r - 0.0786361 * c.g + 1.0982735 * c.b};
}

RGB DisplayP3::fromSRGB(const RGB& s) {
    auto p = linearFromLinearSRGB({decode(s.r), decode(s.g), decode(s.b)});
    return {encode(p.r), encode(p.g), encode(p.b)};
}

RGB DisplayP3::toSRGB(const RGB& p) {
    auto s = linearSRGBFromLinear({decode(p.r), decode(p.g), decode(p.b)});
    return {encode(s.r), encode(s.g), encode(s.b)};
}

double DisplayP3::luminance(const RGB& p) {
    return 0.2289746 * decode(p.r) + 0.6917385 * decode(p.g) + 0.0792869 * decode(p.b);
}

}  // namespace morvane
