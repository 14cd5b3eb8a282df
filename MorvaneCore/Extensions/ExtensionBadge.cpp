/*
 * Lays out a toolbar badge and picks icon files. make reads colours through fromHex, chooses a
 * text colour by luminance, and places frame and cutout on a 28-unit grid that scale halves to a
 * 14-unit square centred in the icon. files and logo work apart from the badge: files reads the
 * icon map's keys as pixel sizes, and logo uses it to test whether a map has a usable entry.
 */
#include "MorvaneCore/Extensions/ExtensionBadge.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::optional<ExtensionBadge::RGBA> ExtensionBadge::RGBA::fromHex(std::string_view text) {
    std::string hex = Text::trimmingWhitespace(text);
    if (hex.starts_with('#')) hex.erase(0, 1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // Parsing stops at the first character that is not a hex digit, so the end check is what
    // rejects text such as "12345G".
    if (error != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
    // Six digits get an opaque alpha so both lengths share one layout: FF8000 becomes FF8000FF,
    // giving r 1, g 128/255, b 0 and a 1.
    if (hex.size() == 6) value = (value << 8) | 0xFF;
    auto byte = [&](int shift) { return double((value >> shift) & 0xFF) / 255.0; };
    return RGBA{byte(24), byte(16), byte(8), byte(0)};
}

// Undoes the sRGB curve per channel, then weighs the channels; alpha plays no part.
double ExtensionBadge::RGBA::luminance() const {
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

std::optional<ExtensionBadge> ExtensionBadge::make(const ExtensionActionState& state, double iconSize, RGBA defaultBackground,
                                                   const std::function<double(std::string_view)>& textWidth) {
    if (state.badgeText.empty()) return std::nullopt;
    ExtensionBadge badge;
    badge.text = state.badgeText;
    badge.background = defaultBackground;
    // An unreadable or fully transparent colour counts as unset, and a partly transparent
    // background becomes opaque.
    if (auto colour = RGBA::fromHex(state.badgeColor); colour && colour->a > 0) {
        badge.background = *colour;
        badge.background.a = 1;
    }
    if (auto colour = RGBA::fromHex(state.badgeTextColor); colour && colour->a > 0) badge.textColor = *colour;
    else if (badge.background.luminance() < darkBackgroundLuminance) badge.textColor = {1, 1, 1, 1};
    else badge.textColor = *RGBA::fromHex("#202124");

    // A text width of 11.5 gives 12 + 4 = 16; the cap of 23 gives 27, evened up to 28, the whole
    // grid.
    double width = std::min(std::ceil(textWidth(state.badgeText)), 23.0) + 4;
    if (std::fmod(width, 2) != 0) width += 1;
    double x;
    // Below 20 the badge ends at the right edge (width 16 starts at 12); from 20 on it is centred
    // (width 24 starts at 2).
    if (width < 14) {
        width = 14;
        x = 14;
    } else if (width < 20) {
        x = 28 - width;
    } else {
        x = (28 - width) / 2;
    }
    // For an icon size of 16, o is 1, so width 16 gives a frame at 7, 8 sized 8 by 7; the cutout
    // reaches half a unit further on each side.
    const double o = (iconSize - 14) / 2;
    badge.frame = {o + x * scale, o + 14 * scale, width * scale, 14 * scale};
    badge.cutout = {o + (x - 1) * scale, o + 13 * scale, (width + 2) * scale, 16 * scale};
    return badge;
}

namespace ExtensionIcons {

std::vector<std::string> files(const IconMap& icons, int points, const std::vector<int>& scales) {
    std::vector<std::pair<long long, std::string>> entries;
    for (const auto& [key, path] : icons) {
        if (path.empty() || key.empty()) continue;
        std::string_view digits = key;
        if (digits.front() == '+') digits.remove_prefix(1);
        long long size = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
        // Only whole positive decimal keys count, after one optional plus sign; other entries are
        // skipped.
        if (error != std::errc() || end != digits.data() + digits.size() || size < 1) continue;
        entries.emplace_back(size, path);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> result;
    if (entries.empty()) return result;
    std::vector<int> sorted = scales;
    std::sort(sorted.begin(), sorted.end());
    for (int scale : sorted) {
        const long long target = static_cast<long long>(scale) * points;
        // With sizes 16, 32 and 128 at 32 points, scales 1 and 2 seek 32 and 64 and find the 32
        // and 128 files.
        auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first >= target; });
        const std::string& path = found == entries.end() ? entries.back().second : found->second;
        if (std::find(result.begin(), result.end(), path) == result.end()) result.push_back(path);
    }
    return result;
}

IconMap logo(const std::optional<IconMap>& manifest, const std::optional<IconMap>& action) {
    // One usable entry is enough for a non-empty list, since the largest icon stands in for
    // missing sizes. The map is returned whole, unusable keys included.
    for (const auto* map : {&manifest, &action})
        if (*map && !files(**map, 1, {1, 2}).empty()) return **map;
    return {};
}

}  // namespace ExtensionIcons

}  // namespace morvane
