#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// A finished link summary card.
struct LinkSummaryResult {
    struct Detail {
        std::string label;  // may be empty
        std::string icon;   // a symbol name such as "text.alignleft"
        std::string info;
        bool operator==(const Detail&) const = default;
    };
    std::string url;
    std::string title;
    std::string host;
    std::optional<std::string> quickSummary;
    std::vector<Detail> details;  // at most four
    bool operator==(const LinkSummaryResult&) const = default;
};

// The card's measures (points) and times (seconds), and where it goes beside its link.
namespace LinkSummaryCardLayout {
inline constexpr double width = 300, bannerHeight = 100, cornerRadius = 12, margin = 15, rowIndent = 39, rowGap = 6,
                        lineHeight = 18.5, bottomInset = 40, shareButton = 32, loadingHeight = 52, barThickness = 7,
                        barPitch = 15, titleLineHeight = 16, addressGap = 10;
inline constexpr double openDuration = 0.25, openFade = 0.06, closeDuration = 0.14, closeScale = 0.3;

// The card's top-left corner in whole points: beside the link (or a box round the pointer),
// flipped below it near the screen's top, kept 8 points inside the screen.
Point origin(Size size, const std::optional<Rect>& link, Point pointer, Rect screen);
}  // namespace LinkSummaryCardLayout

namespace LinkSummaryShare {
// The quick summary, one line per detail with its icon as emoji, the attribution and the address.
std::string text(const LinkSummaryResult& result, std::string_view attribution);
// The longest leading part of the symbol name that has an emoji; a bullet when none.
std::string_view emoji(std::string_view symbol);
}  // namespace LinkSummaryShare

// The share picture's pixel size: three pixels a point, at most four million pixels.
struct LinkSummaryShareBitmap {
    static constexpr double scale = 3;
    static constexpr long maximumPixels = 4'000'000;

    long width = 0, height = 0;

    static std::optional<LinkSummaryShareBitmap> make(Size pointSize);
    bool operator==(const LinkSummaryShareBitmap&) const = default;
};

}  // namespace morvane
