#pragma once
#include <array>
#include <string_view>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// Row density of the desktop sidebar.
enum class SidebarDensity { zod, compact };
template <> struct RawNames<SidebarDensity> { static constexpr std::array<std::string_view, 2> names{"zod", "compact"}; };
// Row height of the density: 40 for zod, 32 for compact.
double tabHeight(SidebarDensity);

// The window edge the sidebar sits on.
enum class SidebarSide { left, right };
template <> struct RawNames<SidebarSide> { static constexpr std::array<std::string_view, 2> names{"left", "right"}; };

// The size sidebar rows are drawn with.
struct TabSize {
    double rowHeight = 40;
    double textSize = 14;
    bool narrow = false;

    // Rounded half away from zero and held to 28...40 and 11...14; a value that is not
    // finite gives the largest size.
    static TabSize make(double height, double textSize, bool narrow);
    bool operator==(const TabSize&) const = default;
};

// How long an idle little window lives before it is archived.
enum class LittleWindowArchive { oneHour, sixHours, twelveHours };
template <> struct RawNames<LittleWindowArchive> {
    static constexpr std::array<std::string_view, 3> names{"oneHour", "sixHours", "twelveHours"};
};

}  // namespace morvane
