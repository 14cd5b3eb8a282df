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
inline double rowHeight(SidebarDensity density) { return tabHeight(density); }
inline double rowCorner(SidebarDensity density) { return density == SidebarDensity::compact ? 8 : 10; }
inline constexpr double sidebarRowSpacing = 1;
// zod for a height that is not finite or rounds to 40 or more, compact below.
SidebarDensity sidebarDensity(double tabHeight);
// Rows with their spacing; 0 for no rows.
double rowsHeight(double rowHeight, int rows);
inline double height(SidebarDensity density, int rows) { return rowsHeight(rowHeight(density), rows); }

// The window edge the sidebar sits on.
enum class SidebarSide { left, right };
template <> struct RawNames<SidebarSide> { static constexpr std::array<std::string_view, 2> names{"left", "right"}; };

// The size sidebar rows are drawn with.
struct TabSize {
    double rowHeight = 40;
    double textSize = 14;
    bool narrow = false;

    static constexpr double zodHeight = 40, zodText = 14;
    static constexpr double minHeight = 28, minText = 11;  // the ranges end at the zod values

    // Rounded half away from zero and held to 28...40 and 11...14; a value that is not
    // finite gives the largest size.
    static TabSize make(double height, double textSize, bool narrow);
    static TabSize zod() { return {zodHeight, zodText, false}; }
    static double clampedHeight(double height);
    static double clampedText(double text);

    // The favourites grid's tile for this row height: 47 at 40, 36 at 32, 31 at 28.
    double tileHeight() const;
    double rowCorner() const;
    double rowSpacing() const { return sidebarRowSpacing; }
    double height(int rows) const { return rowsHeight(rowHeight, rows); }
    bool operator==(const TabSize&) const = default;
};

// How long an idle little window lives before it is archived.
enum class LittleWindowArchive { oneHour, sixHours, twelveHours };
template <> struct RawNames<LittleWindowArchive> {
    static constexpr std::array<std::string_view, 3> names{"oneHour", "sixHours", "twelveHours"};
};

}  // namespace morvane
