#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace morvane {

// The toolbar takes on the page's colour: picked from what the page reported, what was
// remembered and the canvas, or read from a patch of a screenshot.
namespace ToolbarColor {
struct Fill {
    double white = 0;  // 0 black to 1 white
    double alpha = 0;
    bool operator==(const Fill&) const = default;
};
// An absent or unreadable colour counts as light.
bool isLight(const std::optional<std::string>& hex);
// Reported, else remembered, else a dark canvas colour; returned as given.
std::optional<std::string> hex(const std::optional<std::string>& reported, const std::optional<std::string>& remembered,
                               const std::optional<std::string>& canvas);
inline Fill hover(bool light) { return light ? Fill{0, 0.05} : Fill{1, 0.1}; }
}  // namespace ToolbarColor

// The patch at the screenshot's top right, just left of the scrollbar, that the colour is read from.
namespace ToolbarSample {
inline constexpr double width = 2, height = 12;
inline constexpr int canvasRetries = 4;
inline constexpr double canvasRetryDelay = 0.25;

struct Patch {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Patch&) const = default;
};
// None for a scale that is not above 0, a screenshot too small, or sizes beyond whole numbers.
std::optional<Patch> patch(std::int64_t imageWidth, std::int64_t imageHeight, double scale, double scrollbarWidth);
// The rounded mean of whole RGBA pixels as "#RRGGBB"; alpha is ignored.
std::optional<std::string> hex(std::span<const std::uint8_t> rgba);
// The patch's mean of a whole screenshot (rows top to bottom, 4 bytes a pixel, no padding).
std::optional<std::string> hex(std::span<const std::uint8_t> rgba, std::int64_t width, std::int64_t height, double scale, double scrollbarWidth);
// The reading shows only the canvas, so another screenshot should be taken.
bool readsOnlyTheCanvas(std::string_view reading, std::string_view canvas, const std::optional<std::string>& background);
}  // namespace ToolbarSample

}  // namespace morvane
