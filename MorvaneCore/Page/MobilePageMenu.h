#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// The tablet and phone page menu: a sheet with a capsule, a row of square tiles, the rows and a
// footer. Points.
namespace MobilePageMenu {

enum class Tile { findOnPage, summarize, pin, share };
enum class Row { displayOptions, translate, readerMode, pageZoom, requestDesktopSite, siteSettings };

std::string_view label(Tile);
std::string_view label(Row);

// What the Display Options row opens to.
inline constexpr std::array<Row, 4> displayOptions{Row::translate, Row::readerMode, Row::pageZoom, Row::requestDesktopSite};

struct CapsuleFold {
    Rect frame;
    double controls = 0;  // opacity of the controls inside the capsule
    double plus = 0;      // opacity of the plus sign
    bool operator==(const CapsuleFold&) const = default;
};

inline constexpr double inset = 16.3;
inline constexpr double capsuleHeight = 47.3;
inline constexpr double tilesGap = 17.3;
inline constexpr double tileSideInset = 16.33;
inline constexpr double tileSpacing = 18.33;
inline constexpr double tileCornerRadius = 22;
inline constexpr double tileLabelDrop = 15;
inline constexpr double rowsGap = 39;
inline constexpr double rowHeight = 48;
inline constexpr double rowCornerRadius = 14;
inline constexpr double groupGap = 16;
inline constexpr double footerHeight = 55.7;
inline constexpr double footerBottom = 22.3;
inline constexpr double cornerRadius = 38;
inline constexpr double tilesTop = inset + capsuleHeight + tilesGap;

inline constexpr std::string_view restoreHint = "Problems? Tap to restore original page";

std::vector<Tile> tiles(bool canSummarize);
// Always the side of four tiles in a row, also when three are shown.
double tileSide(double width);
inline double tileWidth(double width) { return tileSide(width); }
// The row centred in the sheet.
std::vector<Rect> tileFrames(int count, double width);
double height(bool displayOptionsOpen, double width, double safeBottom);
// From the pill (0) to the home capsule (1); a morph that is not a number counts as 0.
CapsuleFold capsuleFold(const Rect& home, const Rect& pill, double morph);
// In tenths, held to 0.5 … 3.0.
double zoom(double factor, bool larger);
// None at 100 % and for a factor that is not finite.
std::optional<std::string> zoomLabel(double factor);

struct Scrubbed {
    std::string text, number;
    bool operator==(const Scrubbed&) const = default;
};
std::optional<Scrubbed> scrubbedLabel(long long trackers);

}  // namespace MobilePageMenu

template <> struct RawNames<MobilePageMenu::Tile> {
    static constexpr std::array<std::string_view, 4> names{"findOnPage", "summarize", "pin", "share"};
};
template <> struct RawNames<MobilePageMenu::Row> {
    static constexpr std::array<std::string_view, 6> names{"displayOptions", "translate",          "readerMode",
                                                           "pageZoom",       "requestDesktopSite", "siteSettings"};
};

}  // namespace morvane
