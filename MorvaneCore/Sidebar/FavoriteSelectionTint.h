#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace morvane {

// The ring around a selected favourite, in colours of its own site icon. Pixels are RGBA bytes,
// premultiplied, rows from the top; colours are "#RRGGBB". The caller scales an icon to at most
// 64 × 64 first: each of the 16 probes visits every sample.
namespace FavoriteSelectionTint {
// Sixteen colours clockwise from the top, then the first again; none for an unusable buffer.
std::vector<std::string> sample(std::span<const std::uint8_t> rgba, int width, int height);
// The dominant hue's colour, when at least a tenth of the opaque pixels carry it.
std::optional<std::string> mainColor(std::span<const std::uint8_t> rgba, int width, int height);
// The tint's stops for the appearance; never empty.
std::vector<std::string> colors(const std::optional<std::vector<std::string>>& iconColors, bool dark);
}  // namespace FavoriteSelectionTint

struct FavoriteRim {
    std::vector<std::string> colors;
    double opacity = 0;

    static FavoriteRim zod(const std::optional<std::string>& mainColor, bool dark);
    bool operator==(const FavoriteRim&) const = default;
};

}  // namespace morvane
