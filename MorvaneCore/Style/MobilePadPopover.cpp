/*
 * Supplies two pairs of popover shadows, each a tight layer followed by a wide one, and recognises
 * key paths that concern shadows.
 */
#include "MorvaneCore/Style/MobilePadPopover.h"

namespace morvane::MobilePadPopover {

std::array<Shadow, 2> shadows(bool dark) {
    if (dark) return {Shadow{0x000000, 0.24, 0, 1, 2}, Shadow{0x000000, 0.28, 0, 4, 16}};
    return {Shadow{0x000000, 0.05, 0, 1, 2}, Shadow{0x000000, 0.09, 0, 4, 16}};
}

std::array<Shadow, 2> board19Shadows(bool dark) {
    constexpr std::uint32_t ink = 0x2A1E33;
    if (dark) return {Shadow{ink, 0.3, 0, 2, 6}, Shadow{ink, 0.4, 0, 22, 52}};
    return {Shadow{ink, 0.1, 0, 2, 6}, Shadow{ink, 0.2, 0, 22, 52}};
}

// Matches by prefix, so "shadowOpacity" counts as well as "shadow"; an absent path gives false.
bool isShadowKeyPath(std::optional<std::string_view> keyPath) { return keyPath && keyPath->starts_with("shadow"); }

}  // namespace morvane::MobilePadPopover
