#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Page/MobilePageSecurity.h"

namespace morvane::MobileSiteInfo {

struct Insets {
    double top = 0, leading = 0, bottom = 0, trailing = 0;
    bool operator==(const Insets&) const = default;
};
struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
// A frame with y growing downwards, as the panel is laid out.
struct Frame {
    double x = 0, y = 0, width = 0, height = 0;
};

// Whether the site may ask for the location, or location access is off for the program.
enum class LocationAccess { asks, off };

// Security pill. Colours are 0xRRGGBB.
inline constexpr Insets pillPadding{5, 9, 5, 9};
inline constexpr double pillSpacing = 5;
inline constexpr double pillCornerRadius = 7;
inline constexpr double pillGlyphSize = 13;
inline constexpr double pillLabelSize = 12;
inline constexpr std::uint32_t notSecureInk = 0x9A5B00;
inline constexpr std::uint32_t notSecureFill = 0xF59E0B;
inline constexpr double notSecureFillOpacity = 0.16;
inline constexpr std::uint32_t dangerousFill = 0xD93A40;

// Panel frame and placement.
inline constexpr double width = 376;
inline constexpr double cornerRadius = 18;
inline constexpr double borderOpacity = 0.1;
inline constexpr std::uint32_t lightFill = 0xFFFFFF;
inline constexpr double leadingOffset = -8;
inline constexpr double gapBelowLock = 14;

// Lock button.
inline constexpr double lockSize = 26;
inline constexpr double lockCornerRadius = 8;
inline constexpr double lockFillOpacity = 0.09;
inline constexpr double lockInkOpacity = 0.7;
inline constexpr double lockGlyphSize = 12;

// Panel head.
inline constexpr Insets headPadding{16, 16, 14, 16};
inline constexpr double headSpacing = 10;
inline constexpr double titleSpacing = 12;
inline constexpr double titleLineSpacing = 1;
inline constexpr double tileSize = 38;
inline constexpr double tileCornerRadius = 11;
inline constexpr double tileFillOpacity = 0.12;
inline constexpr double tileGlyphSize = 16;
inline constexpr std::uint32_t secureTileFill = 0x12A150;
inline constexpr std::uint32_t secureGlyph = 0x0E7A3C;
inline constexpr double titleSize = 15;
inline constexpr double subtitleSize = 12;
inline constexpr double subtitleOpacity = 0.5;
inline constexpr double explanationSize = 12.5;
inline constexpr double explanationLineHeight = 1.45;
inline constexpr double explanationOpacity = 0.62;

// Rows and their choice menus.
inline constexpr double rowHeight = 44;
inline constexpr double rowPadding = 16;
inline constexpr double rowSpacing = 11;
inline constexpr double rowIconSize = 17;
inline constexpr double dividerOpacity = 0.07;
inline constexpr double rowTitleSize = 14;
inline constexpr double rowValueSize = 12.5;
inline constexpr double rowValueOpacity = 0.5;
inline constexpr double rowIconOpacity = 0.6;
inline constexpr double chevronOpacity = 0.35;
inline constexpr Size chevronSize{6.55, 12};
inline constexpr Size choiceChevronSize{6.99, 13};
inline constexpr std::uint32_t choiceInk = 0x4B2FA0;

// The agent on this site.
inline constexpr std::uint32_t agentTint = 0x7A4FD6;
inline constexpr double agentTintOpacity = 0.05;
inline constexpr Insets agentPadding{12, 0, 4, 0};
inline constexpr const char* agentCap = "MORVANE ON THIS SITE";
inline constexpr double capSize = 10.5;
inline constexpr double capTracking = 0.6;
inline constexpr double capOpacity = 0.45;
inline constexpr Insets capPadding{0, 16, 4, 16};
inline constexpr double agentRowHeight = 42;
inline constexpr double orbSize = 17;
inline constexpr Size toggleSize{40, 24};
inline constexpr double toggleKnob = 20;

// Footer.
inline constexpr const char* footerTitle = "All settings for this site";
inline const std::string footerKey = PlatformWords::chord("I");
inline constexpr double footerHeight = 44;
inline constexpr double footerTitleSize = 13;
inline constexpr double footerKeySize = 11;
inline constexpr double footerKeyOpacity = 0.4;
inline constexpr std::uint32_t footerInk = 0x6A3FCB;

inline constexpr const char* trackersTitle = "Trackers blocked";
inline constexpr const char* locationTitle = "Location";

// The panel's top-leading corner under the pill's frame.
Point panelOrigin(const Frame& pill);
// "None on this page", else "12 on this page".
std::string trackersValue(int count);
std::string locationValue(LocationAccess access);
// "…" while the cookies are still being counted, else "3 stored".
std::string cookiesValue(std::optional<int> count);
// "HTTP" for a plain page, else "HTTPS".
std::string scheme(MobilePageSecurity security);

}  // namespace morvane::MobileSiteInfo
