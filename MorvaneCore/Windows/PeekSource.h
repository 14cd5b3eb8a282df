#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

// What a peek grows out of and closes back into: the link under the pointer (found by a page
// script), else a small square around a recent click. The page keeps the link in two globals,
// which a page could forge: their values steer only the animation's rectangle, never anything
// else. Window rectangles have y up; viewport fractions are from the viewport's top-left.
namespace PeekSource {

struct Origin {
    enum class Kind { link, click };
    Kind kind = Kind::link;
    Rect rect;
    bool operator==(const Origin&) const = default;
};

struct SourceAnswer {
    enum class Kind { found, gone, noAnswer };
    Kind kind = Kind::noAnswer;
    Rect rect;  // for found
};

struct CloseTarget {
    enum class Kind { link, area };
    Kind kind = Kind::link;
    Rect rect;
    bool operator==(const CloseTarget&) const = default;
};

inline constexpr std::string_view screenshotParams = R"({"format":"jpeg","quality":85,"optimizeForSpeed":true})";

std::optional<Origin> origin(std::optional<Rect> link, std::optional<Point> pointer, double sinceMouseDown, const Rect& page);
std::optional<Origin> reopenOrigin(std::optional<Point> pointer, const Rect& in);
std::string sourceScript(std::optional<Point> pointer);
std::string sourceAgainScript(std::optional<Rect> near);
// The script's {x, y, width, height}; none unless all four are numbers.
std::optional<Rect> fraction(const Json& fromScript);
std::optional<Rect> source(const Rect& fraction, const Rect& page);
std::optional<Rect> fraction(const Rect& rect, const Rect& page);
CloseTarget closeTarget(const SourceAnswer& answer, const Rect& stored, const Rect& area);

}  // namespace PeekSource

}  // namespace morvane
