/*
 * Picks the colour and height of the band and whether it shows, as pure functions of their
 * arguments.
 */
#include "MorvaneCore/Page/MobileStatusBand.h"

#include "MorvaneCore/Style/HexColor.h"

namespace morvane::MobileStatusBand {

std::optional<std::string> fill(const std::optional<std::string>& themeColor, const std::optional<std::string>& underPage,
                                bool incognito) {
    // Private tabs ignore the page's colours altogether.
    if (incognito) return std::string(incognitoFill);
    if (themeColor) return themeColor;
    return underPage;
}

bool lightContent(std::string_view fill) {
    auto luminance = HexColor::luminance(fill);
    // Strictly below one half: a luminance of exactly 0.5 gives false.
    return luminance && *luminance < 0.5;
}

double height(double safeTop, bool incognito) { return safeTop + (incognito ? incognitoExtra : 0); }

std::optional<std::string> tabFill(const std::optional<std::string>& pageFill, const std::optional<std::string>& pictureTop,
                                   bool loaded) {
    // Each side falls back to the other, so nothing is returned only when both are missing.
    if (loaded) return pageFill ? pageFill : pictureTop;
    return pictureTop ? pictureTop : pageFill;
}

bool shown(bool hasPage, bool switching, bool covered) { return hasPage && !switching && !covered; }

}  // namespace morvane::MobileStatusBand
