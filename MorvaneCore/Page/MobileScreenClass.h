#pragma once
#include <utility>

namespace morvane {

// The class of a window: phone-sized, wide on a device that is not a tablet, or a tablet.
enum class MobileScreenClass { phone, wide, pad };

namespace MobileScreenClasses {
inline constexpr double wideShortSide = 600;
inline constexpr double contentCap = 540;
inline constexpr double phoneWidth = 440;

MobileScreenClass of(double width, double height, bool isPad);
bool opensSheetsFull(MobileScreenClass screen);
// The bar's widest band: capped on a wide window, unbounded (infinity) otherwise.
double barBand(MobileScreenClass screen);
// A wide window widens both insets so that a phone-wide carousel stays in the middle.
std::pair<double, double> carouselInsets(MobileScreenClass screen, double width, std::pair<double, double> insets);
}  // namespace MobileScreenClasses

// A page snapshot this dark is taken for blank and not shown.
namespace MobileSnapshot {
bool looksBlank(double red, double green, double blue);
}

}  // namespace morvane
