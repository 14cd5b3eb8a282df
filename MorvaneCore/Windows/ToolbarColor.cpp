/*
 * Chooses a toolbar colour from known colours, or measures one from a small patch of a screenshot.
 * For a measurement, the patch is first placed in pixels, its rows are copied out of the full
 * image, and their mean becomes a hex string. A separate check compares such a reading with the
 * canvas colour.
 */
#include "MorvaneCore/Windows/ToolbarColor.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Style/HexColor.h"

namespace morvane {

namespace ToolbarColor {

bool isLight(const std::optional<std::string>& hex) {
    auto c = hex ? HexColor::components(*hex) : std::nullopt;
    return !c || HexColor::luminance(*c) > 0.6;
}

std::optional<std::string> hex(const std::optional<std::string>& reported, const std::optional<std::string>& remembered,
                               const std::optional<std::string>& canvas) {
    auto readable = [](const std::optional<std::string>& t) { return t && HexColor::components(*t); };
    if (readable(reported)) return reported;
    if (readable(remembered)) return remembered;
    if (readable(canvas) && !isLight(canvas)) return canvas;
    return std::nullopt;
}

}  // namespace ToolbarColor

namespace ToolbarSample {

namespace {
// Halves away from zero; none beyond what a pixel count can be.
std::optional<std::int64_t> pixels(double value) {
    const double r = std::round(value);
    // Checked before the cast, because converting a double outside the integer's range is
    // undefined.
    if (!std::isfinite(r) || std::fabs(r) > 1e15) return std::nullopt;
    return static_cast<std::int64_t>(r);
}
}  // namespace

// An 800 by 600 image at scale 2 with a 15 point scrollbar gives a 4 by 24 patch at x = 800 - 30 -
// 4 = 766.
std::optional<Patch> patch(std::int64_t imageWidth, std::int64_t imageHeight, double scale, double scrollbarWidth) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(scale > 0)) return std::nullopt;
    auto w = pixels(width * scale), h = pixels(height * scale), s = pixels(scale * std::max(scrollbarWidth, 0.0));
    if (!w || !h || !s) return std::nullopt;
    // A small scale can round a side to 0 (2 * 0.2 = 0.4), so one pixel is the least.
    const std::int64_t pw = std::max<std::int64_t>(*w, 1), ph = std::max<std::int64_t>(*h, 1);
    const std::int64_t x = imageWidth - *s - pw;
    if (x < 0 || imageHeight < ph) return std::nullopt;
    return Patch{x, 0, pw, ph};
}

std::optional<std::string> hex(std::span<const std::uint8_t> rgba) {
    const std::size_t n = rgba.size() / 4;
    if (n == 0) return std::nullopt;
    std::uint64_t sum[3] = {0, 0, 0};
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += rgba[4 * i + c];
    // Half the pixel count, added so the integer division rounds: two pixels summing to 3 give (3
    // + 1) / 2 = 2.
    const std::uint64_t half = rgba.size() / 8;
    return fmt::format("#{:02X}{:02X}{:02X}", (sum[0] + half) / n, (sum[1] + half) / n, (sum[2] + half) / n);
}

std::optional<std::string> hex(std::span<const std::uint8_t> rgba, std::int64_t width, std::int64_t height, double scale, double scrollbarWidth) {
    if (width < 0 || height < 0 || !(scale > 0)) return std::nullopt;
    // Dividing avoids the overflow that width * height could cause. A width of 0 skips this test
    // and is refused by patch, whose x would be negative.
    if (width > 0 && height > static_cast<std::int64_t>(rgba.size() / 4) / width) return std::nullopt;
    auto p = patch(width, height, scale, scrollbarWidth);
    if (!p) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(4 * p->width * p->height));
    for (std::int64_t i = 0; i < p->height; ++i) {
        const auto start = rgba.begin() + 4 * (p->x + width * i);
        bytes.insert(bytes.end(), start, start + 4 * p->width);
    }
    return hex(bytes);
}

// A background equal to the canvas makes a matching reading genuine, so the answer is then false.
// Letter case is ignored throughout.
bool readsOnlyTheCanvas(std::string_view reading, std::string_view canvas, const std::optional<std::string>& background) {
    if (Text::lowercased(reading) != Text::lowercased(canvas)) return false;
    if (!background || background->empty()) return true;
    return Text::lowercased(*background) != Text::lowercased(canvas);
}

}  // namespace ToolbarSample

}  // namespace morvane
