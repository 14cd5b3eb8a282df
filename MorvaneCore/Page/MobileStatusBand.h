#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The band behind the status bar above a page: the page's own colour, near-black in a private
// tab (which also grows the band to show its label). Colours are "#RRGGBB" texts.
namespace MobileStatusBand {
inline constexpr std::string_view incognitoFill = "#0E0D0F";
inline constexpr std::string_view incognitoLabel = "Incognito";
inline constexpr double incognitoExtra = 22;
inline constexpr double incognitoLabelRise = 13;

// The theme colour, else the under-page colour, else nothing; the private fill in a private tab.
std::optional<std::string> fill(const std::optional<std::string>& themeColor, const std::optional<std::string>& underPage,
                                bool incognito);
// Whether the status bar's content must be light over `fill`; false when it does not read.
bool lightContent(std::string_view fill);
double height(double safeTop, bool incognito);
// The colour while a tab shows from its snapshot: the page's once loaded, the snapshot's before.
std::optional<std::string> tabFill(const std::optional<std::string>& pageFill, const std::optional<std::string>& pictureTop,
                                   bool loaded);
bool shown(bool hasPage, bool switching, bool covered);
}  // namespace MobileStatusBand

}  // namespace morvane
