#pragma once
#include <optional>
#include <string_view>
#include <variant>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// Find commands from the menu and keys, and what each does with the find bar open or closed.
struct FindCommand {
    struct Step {
        bool forward = true;
        bool operator==(const Step&) const = default;
    };
    struct Show {
        bool operator==(const Show&) const = default;
    };
    struct UseSelection {
        bool operator==(const UseSelection&) const = default;
    };
    using Kind = std::variant<Step, Show, UseSelection>;

    struct Search {
        bool forward = true;
        bool operator==(const Search&) const = default;
    };
    struct ShowBar {
        bool operator==(const ShowBar&) const = default;
    };
    struct SearchSelection {
        bool operator==(const SearchSelection&) const = default;
    };
    using Effect = std::variant<Search, ShowBar, SearchSelection>;

    Kind kind;
    bool operator==(const FindCommand&) const = default;

    static std::optional<FindCommand> of(std::string_view action);
    Effect effect(bool barShown) const;
};

// Window coordinates, y growing upwards.
namespace FindBarPlacement {
Rect frame(Rect page, std::optional<double> visibleMaxX, Size size, double inset, double toolbarOverPage);
}
namespace PageHostStrip {
inline constexpr double height = 1;
Rect frame(Rect over);
}  // namespace PageHostStrip
namespace StatusBubbleStrip {
inline constexpr double maxWidth = 540;
inline constexpr double height = 34;
Rect frame(Rect page);
}  // namespace StatusBubbleStrip

// The check mark that confirms a copied link: times in seconds from the confirmation.
namespace CopyCheck {
inline constexpr double linkOutDuration = 0.11;
inline constexpr double linkOutScale = 0.3;
inline constexpr double checkInStart = 0.17;
inline constexpr double checkDrawDuration = 0.15;
inline constexpr double checkFadeInDuration = 0.21;
inline constexpr double holdUntil = 1.1;
inline constexpr double checkUndrawDuration = 0.16;
inline constexpr double checkOutEnd = 0.3;
inline constexpr double linkInStart = 1.25;
inline constexpr double linkInScale = 0.5;
inline constexpr double linkInFadeDuration = 0.06;
inline constexpr double springStiffness = 724;
inline constexpr double springDamping = 19.4;
inline double side(double glyphSize) { return glyphSize * 0.83; }
inline double lineWidth(double glyphSize) { return glyphSize * 0.83 * 0.15; }
struct Points {
    Point start, bottom, end;
    bool operator==(const Points&) const = default;
};
// In a y-down box centred on the glyph.
Points points(double glyphSize);
}  // namespace CopyCheck

}  // namespace morvane
