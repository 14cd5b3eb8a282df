#pragma once
#include <array>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The now-playing player's look: Zod's own, or a slim bar with artwork.
enum class NowPlayingStyle { zod, island };
template <> struct RawNames<NowPlayingStyle> { static constexpr std::array<std::string_view, 2> names{"zod", "island"}; };

// The player's colour: Zod's, or the space's theme.
enum class NowPlayingTint { zod, theme };
template <> struct RawNames<NowPlayingTint> { static constexpr std::array<std::string_view, 2> names{"zod", "theme"}; };

}  // namespace morvane
