#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// Where a new browser window goes, from the window it was opened from. Screen coordinates in
// points with y growing upward (a rectangle's maximum y is its top edge).
struct NewWindowPlacement {
    enum class Kind { cascaded, fullScreen, standard };
    Kind kind = Kind::standard;
    Rect rect;  // the cascaded frame, or the windowed frame of a full-screen window

    static NewWindowPlacement of(std::optional<Rect> source, bool sourceFullScreen, std::optional<Rect> screen, Size defaultSize);

    std::optional<Rect> frame() const { return kind == Kind::standard ? std::nullopt : std::optional(rect); }
    bool opensFullScreen() const { return kind == Kind::fullScreen; }
    bool operator==(const NewWindowPlacement&) const = default;
};

// Test runs put the windows on a display named by an environment variable.
namespace TestScreen {
inline constexpr std::string_view environmentKey = "QOR_TEST_SCREEN";
inline constexpr std::string_view littleEnvironmentKey = "QOR_TEST_LITTLE_SCREEN";

struct Display {
    std::string name;
    Rect frame;
    Rect visibleFrame;  // without the panels along the edges
    bool operator==(const Display&) const = default;
};

// "main", "left", "right", a name ignoring case, or the one name that holds the value.
std::optional<std::size_t> pick(const std::optional<std::string>& value, const std::vector<Display>& displays);
Rect place(const Rect& frame, const Display& target, const std::vector<Display>& displays);
Rect centre(Size size, const Display& display);
}  // namespace TestScreen

}  // namespace morvane
