#pragma once
#include <optional>
#include <string_view>

#include "MorvaneCore/Spaces/SpaceIcon.h"

// A tab's custom icon key begins with the prefix of its kind.
namespace morvane::TabCustomIcon {

inline constexpr std::string_view emojiPrefix = "custom-emoji-";
inline constexpr std::string_view symbolPrefix = "custom-symbol-";
inline constexpr std::string_view imagePrefix = "custom-";  // also the start of the other two

inline std::optional<std::string_view> keyPrefix(const SpaceIcon& icon) {
    switch (icon.kind) {
        case SpaceIcon::Kind::emoji: return emojiPrefix;
        case SpaceIcon::Kind::symbol: return symbolPrefix;
        case SpaceIcon::Kind::image: return imagePrefix;
        case SpaceIcon::Kind::none: break;
    }
    return std::nullopt;
}

// Symbol icons take the theme's colour; emoji and pictures keep their own.
inline bool followsTheme(std::string_view key) { return key.starts_with(symbolPrefix); }

}  // namespace morvane::TabCustomIcon
