#pragma once
#include <cstdint>
#include <string_view>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// The hint whose line runs from a line of text down to the "Browse for Me" chip under the field.
namespace MobileCoachMark {

struct Title {
    std::string_view before, emphasis, after;
};
inline constexpr Title title{"Tap ", "Browse for Me", "for a faster answer"};

inline constexpr double lineSpacing = 24;
inline constexpr double textAboveField = 95;
inline constexpr double lineStartGap = 18;
inline constexpr double bendDrop = 47;
inline constexpr double turnRadius = 26;
inline constexpr double tipGap = 6;
inline constexpr double lineWidth = 2;
inline constexpr double arrowHead = 7;
// The line's gradient runs from the first colour to the second, as 0xRRGGBB.
inline constexpr std::uint32_t lineStart = 0x7B55FF;
inline constexpr std::uint32_t lineEnd = 0xFF2D9B;

struct Path {
    Point start, firstTurn, secondTurn, end;
    bool operator==(const Path&) const = default;
};

bool shows(bool startersShown, bool offersBrowseForMe);
// Down, across to the chip, down to just above it.
Path path(Point from, Point chipTop);

}  // namespace MobileCoachMark

}  // namespace morvane
