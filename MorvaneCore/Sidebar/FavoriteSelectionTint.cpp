/*
 * Turns the pixels of a site icon into ring colours. Both pixel readers check the buffer, skip
 * pixels that are mostly transparent, then undo the premultiplication and judge the result by hue,
 * saturation and brightness, so greys and darks do not count as colour. One reader picks colours
 * by position around the icon, the other averages the strongest hue. A separate step shifts such
 * hex colours into a brightness range suited to a light or dark appearance and closes the loop. No
 * state is kept between calls.
 */
#include "MorvaneCore/Sidebar/FavoriteSelectionTint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

namespace {

// Hue is in degrees from 0 up to 360; saturation and brightness run from 0 to 1.
struct HSB {
    double h = 0, s = 0, b = 0;
};

HSB hsb(double r, double g, double b) {
    const double top = std::max({r, g, b}), d = top - std::min({r, g, b});
    double h = 0;
    if (d != 0) {
        if (top == r) h = 60 * (g - b) / d;
        else if (top == g) h = 60 * ((b - r) / d + 2);
        else h = 60 * ((r - g) / d + 4);
        // The red branch goes negative when blue exceeds green: (1, 0, 0.5) gives -30, which
        // becomes 330 here.
        h = std::fmod(h + 360, 360);
    }
    return {h, top == 0 ? 0 : d / top, top};
}

// Colour and alpha are both bytes, so their scale cancels: 64 at alpha 128 gives 0.5. The cap
// handles colour bytes larger than their alpha. Alpha must not be 0; both callers skip pixels
// below 128 first.
std::array<double, 3> straight(std::span<const std::uint8_t> rgba, std::size_t pixel) {
    const double alpha = rgba[4 * pixel + 3];
    std::array<double, 3> c{};
    for (int i = 0; i < 3; ++i) c[i] = std::min(rgba[4 * pixel + i] / alpha, 1.0);
    return c;
}

std::string hexOf(double r, double g, double b) {
    auto byte = [](double c) { return static_cast<int>(std::round(c * 255)); };
    return fmt::format("#{:02X}{:02X}{:02X}", byte(r), byte(g), byte(b));
}

bool usable(std::span<const std::uint8_t> rgba, int width, int height) {
    // Width and height are widened before multiplying so the product does not overflow int. The
    // exact size match is what lets the loops index by pixel without further checks.
    return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

std::array<double, 3> fromHSB(double h, double s, double v) {
    h = std::fmod(h, 360);
    if (h < 0) h += 360;
    s = std::clamp(s, 0.0, 1.0);
    v = std::clamp(v, 0.0, 1.0);
    // c is the spread between the strongest and weakest channel, x the middle channel, m the lift
    // added to all three. For h 210, s 0.5, v 0.8: c = 0.4, x = 0.2, m = 0.4, and sector 3 yields
    // (0.4, 0.6, 0.8).
    const double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60, 2) - 1)), m = v - c;
    std::array<double, 3> rgb{};
    switch (static_cast<int>(h / 60) % 6) {
    case 0: rgb = {c, x, 0}; break;
    case 1: rgb = {x, c, 0}; break;
    case 2: rgb = {0, c, x}; break;
    case 3: rgb = {0, x, c}; break;
    case 4: rgb = {x, 0, c}; break;
    default: rgb = {c, 0, x}; break;
    }
    return {rgb[0] + m, rgb[1] + m, rgb[2] + m};
}

}  // namespace

namespace FavoriteSelectionTint {

std::vector<std::string> sample(std::span<const std::uint8_t> rgba, int width, int height) {
    if (!usable(rgba, width, height)) return {};
    struct Sample {
        double x, y, weight;
        std::string colour;
    };
    std::vector<Sample> samples;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const std::size_t pixel = static_cast<std::size_t>(row) * width + column;
            const double alpha = rgba[4 * pixel + 3];
            if (alpha < 128) continue;
            const auto c = straight(rgba, pixel);
            const HSB t = hsb(c[0], c[1], c[2]);
            if (t.b <= 0.15 || t.s <= 0.18) continue;
            // Positions are pixel centres scaled to 0..1, so a non-square icon is probed as a
            // square. Vivid, bright and solid pixels weigh more.
            samples.push_back({(column + 0.5) / width, (row + 0.5) / height, t.b * (alpha / 255) * t.s, hexOf(c[0], c[1], c[2])});
        }
    if (samples.empty()) return {};
    std::vector<std::string> out;
    for (int i = 0; i < 16; ++i) {
        // Starts at the top and steps by 22.5 degrees; since y grows downwards, a rising angle
        // runs clockwise. Probe 0 sits at (0.5, -0.2), outside the icon, and probe 4 at (1.2,
        // 0.5).
        const double theta = i * std::numbers::pi / 8 - std::numbers::pi / 2;
        const double px = 0.5 + 0.7 * std::cos(theta), py = 0.5 + 0.7 * std::sin(theta);
        const Sample* best = nullptr;
        double bestScore = -1;
        for (const auto& s : samples) {
            const double d2 = (s.x - px) * (s.x - px) + (s.y - py) * (s.y - py);
            // Closeness counts far more than weight: squared distances of 0.08 and 0.48 give
            // factors of 100 and 4. The 0.02 keeps the divisor above zero. On a tie the earlier
            // pixel in row order stays.
            const double score = s.weight / ((d2 + 0.02) * (d2 + 0.02));
            if (score > bestScore) {
                bestScore = score;
                best = &s;
            }
        }
        // best is set by now: samples is not empty and its scores are positive, so the first one
        // beats -1.
        out.push_back(best->colour);
    }
    out.push_back(out.front());
    return out;
}

std::optional<std::string> mainColor(std::span<const std::uint8_t> rgba, int width, int height) {
    if (!usable(rgba, width, height)) return std::nullopt;
    std::array<std::array<double, 4>, 12> bins{};  // W, R, G, B
    std::size_t opaque = 0;
    const std::size_t pixels = rgba.size() / 4;
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        const double alpha = rgba[4 * pixel + 3];
        if (alpha < 128) continue;
        // Counted before the colour test, so grey and dark pixels raise the bar that the winning
        // hue has to reach.
        ++opaque;
        const auto c = straight(rgba, pixel);
        const HSB t = hsb(c[0], c[1], c[2]);
        if (t.b <= 0.15 || t.s <= 0.25) continue;
        // Twelve bins of 30 degrees: hue 200 lands in bin 6. The min keeps the index inside the
        // array.
        auto& bin = bins[std::min(static_cast<int>(std::floor(t.h / 30)), 11)];
        const double w = alpha / 255;
        bin[0] += w;
        bin[1] += w * c[0];
        bin[2] += w * c[1];
        bin[3] += w * c[2];
    }
    if (opaque == 0) return std::nullopt;
    std::size_t winner = 0;
    for (std::size_t k = 1; k < bins.size(); ++k)
        if (bins[k][0] > bins[winner][0]) winner = k;
    const auto& w = bins[winner];
    // With 200 opaque pixels the winning bin needs a weight of at least 20. Weight is summed
    // alpha, so half-transparent pixels count about half.
    if (!(w[0] >= 0.1 * static_cast<double>(opaque)) || w[0] == 0) return std::nullopt;
    return hexOf(w[1] / w[0], w[2] / w[0], w[3] / w[0]);
}

std::vector<std::string> colors(const std::optional<std::vector<std::string>>& iconColors, bool dark) {
    std::vector<std::string> out;
    for (const auto& text : iconColors.value_or(std::vector<std::string>{})) {
        auto c = HexColor::components(text);
        if (!c) continue;
        HSB t = hsb(c->r, c->g, c->b);
        // Near-greys and near-blacks go before the adjustment; raising their saturation would turn
        // a faint cast into a strong colour.
        if (t.s < 0.12 || t.b < 0.15) continue;
        if (dark) t.b = std::max(t.b, 0.82);
        else t.b = std::clamp(t.b, 0.58, 0.76);
        t.s = std::max(t.s, 0.45);
        const auto rgb = fromHSB(t.h, t.s, t.b);
        auto byte = [](double v) { return v >= 1 ? 255 : static_cast<int>(std::round(std::max(v, 0.0) * 255)); };
        out.push_back(fmt::format("#{:02X}{:02X}{:02X}", byte(rgb[0]), byte(rgb[1]), byte(rgb[2])));
    }
    if (out.empty()) return dark ? std::vector<std::string>{"#F2F2F2", "#F2F2F2"} : std::vector<std::string>{"#1C1C1C", "#1C1C1C"};
    // Closes the loop unless it is closed already. A single colour is doubled, so the result has
    // at least two stops.
    if (!(out.size() > 1 && out.front() == out.back())) out.push_back(out.front());
    return out;
}

}  // namespace FavoriteSelectionTint

FavoriteRim FavoriteRim::zod(const std::optional<std::string>& mainColor, bool dark) {
    // Text that does not parse as a colour is treated like a missing one and gets the neutral rim.
    if (mainColor && HexColor::components(*mainColor)) return {{*mainColor, *mainColor}, 0.5};
    return dark ? FavoriteRim{{"#FFFFFF", "#FFFFFF"}, 0.14} : FavoriteRim{{"#000000", "#000000"}, 0.17};
}

}  // namespace morvane
