#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane {

// The look of the tablet's popovers, which the desktop's site information and versions panel
// share: two shadow layers in place of the platform's own popover shadow, and a thin border.
namespace MobilePadPopover {

struct Shadow {
    std::uint32_t color = 0;  // 0xRRGGBB
    double opacity = 0;
    double x = 0, y = 0;
    double blur = 0;
    // For drawing systems that take a radius in place of a blur.
    double radius() const { return blur / 2; }
    bool operator==(const Shadow&) const = default;
};

inline constexpr double systemShadowOpacity = 0;
inline constexpr double borderWidth = 1;

// Drawn in this order.
std::array<Shadow, 2> shadows(bool dark);
// A softer, wider pair in the sheet's ink.
std::array<Shadow, 2> board19Shadows(bool dark);
bool isShadowKeyPath(std::optional<std::string_view> keyPath);

}  // namespace MobilePadPopover

}  // namespace morvane
