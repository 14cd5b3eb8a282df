#pragma once

namespace morvane {

// A colour as gamma-encoded sRGB components. Tones and conversions from Display P3 may leave
// 0...1 (extended range) so that saturated colours are not clipped.
struct RGB {
    double r = 0, g = 0, b = 0;

    // self + t × (other − self) per component; t is not clamped.
    RGB mixed(const RGB& other, double t) const {
        return {r + t * (other.r - r), g + t * (other.g - g), b + t * (other.b - b)};
    }
    static constexpr RGB white() { return {1, 1, 1}; }
    static constexpr RGB black() { return {0, 0, 0}; }
    bool operator==(const RGB&) const = default;
};

// Hue as a fraction of a full turn, saturation and lightness, each 0...1.
struct HSL {
    double h = 0, s = 0, l = 0;
    bool operator==(const HSL&) const = default;
};

// Hue as a fraction of a full turn, saturation and value, each 0...1.
struct HSV {
    double h = 0, s = 0, v = 0;
    bool operator==(const HSV&) const = default;
};

// The sRGB transfer curve, which Display P3 shares, and the two primaries' matrices.
namespace DisplayP3 {
// Applied to the absolute value with the sign put back, so negative components map symmetrically.
double decode(double x);
double encode(double x);
RGB linearFromLinearSRGB(const RGB& linear);
RGB linearSRGBFromLinear(const RGB& linear);
// Encoded sRGB in, encoded Display P3 out, and back (no clamping).
RGB fromSRGB(const RGB& srgb);
RGB toSRGB(const RGB& p3);
// Relative luminance of an encoded Display P3 colour.
double luminance(const RGB& p3);
}  // namespace DisplayP3

}  // namespace morvane
