#pragma once

namespace morvane::MobileFullscreen {

inline constexpr bool pictureInPicture = true;

// Page elements may go full screen on a tablet only.
inline constexpr bool elementFullscreen(bool onPad) { return onPad; }

}  // namespace morvane::MobileFullscreen
