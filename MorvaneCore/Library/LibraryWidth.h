/*
 * Holds the width limits and the functions that share a window between the library and the page
 * beside it.
 */
#pragma once
#include <optional>

namespace morvane {

namespace LibraryWidth {
inline constexpr double standard = 417, rail = 113, pageRoom = 56, pageMinimum = 509, minimum = 320;
double sidebar(std::optional<double> spacesCards, double window);
double page(double window, double library, std::optional<double> tabSidebar, double inset);
}  // namespace LibraryWidth

}  // namespace morvane
