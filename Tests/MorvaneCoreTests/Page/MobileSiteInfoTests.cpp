/*
 * Pins the measures, colours, texts and position of the site information panel and its address bar
 * pill to fixed values. Numbers, insets and texts each go through a table of actual and expected
 * values, so a changed constant fails on its own row while the other rows still run. The placement
 * check at the end ties two of the pinned offsets to the point where the panel appears.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Page/MobileSiteInfo.h"

using namespace morvane;
namespace Info = MobileSiteInfo;

TEST(MobileSiteInfo, MeasuresColoursAndOpacitiesAreTheLooksValues) {
    // Holding both sides as double lets lengths, opacities and colours share one table. The name
    // is printed on failure, since two bare numbers would not tell which constant moved.
    struct Value { const char* name; double actual, expected; };
    // Exact comparison works here because nothing is calculated: each constant has to be the same
    // literal as its row. Colours are whole numbers of at most 0xFFFFFF, which a double holds
    // without rounding. A deliberate change of a look value therefore has to be made in the header
    // and in this table together.
    for (const auto& v : std::vector<Value>{
             {"pillSpacing", Info::pillSpacing, 5}, {"pillCornerRadius", Info::pillCornerRadius, 7},
             {"pillGlyphSize", Info::pillGlyphSize, 13}, {"pillLabelSize", Info::pillLabelSize, 12},
             {"notSecureInk", double(Info::notSecureInk), 0x9A5B00}, {"notSecureFill", double(Info::notSecureFill), 0xF59E0B},
             {"notSecureFillOpacity", Info::notSecureFillOpacity, 0.16}, {"dangerousFill", double(Info::dangerousFill), 0xD93A40},
             {"width", Info::width, 376}, {"cornerRadius", Info::cornerRadius, 18}, {"borderOpacity", Info::borderOpacity, 0.1},
             {"lightFill", double(Info::lightFill), 0xFFFFFF}, {"leadingOffset", Info::leadingOffset, -8},
             {"gapBelowLock", Info::gapBelowLock, 14}, {"lockSize", Info::lockSize, 26},
             {"lockCornerRadius", Info::lockCornerRadius, 8}, {"lockFillOpacity", Info::lockFillOpacity, 0.09},
             {"lockInkOpacity", Info::lockInkOpacity, 0.7}, {"lockGlyphSize", Info::lockGlyphSize, 12},
             {"headSpacing", Info::headSpacing, 10}, {"titleSpacing", Info::titleSpacing, 12},
             {"titleLineSpacing", Info::titleLineSpacing, 1}, {"tileSize", Info::tileSize, 38},
             {"tileCornerRadius", Info::tileCornerRadius, 11}, {"tileFillOpacity", Info::tileFillOpacity, 0.12},
             {"tileGlyphSize", Info::tileGlyphSize, 16}, {"secureTileFill", double(Info::secureTileFill), 0x12A150},
             {"secureGlyph", double(Info::secureGlyph), 0x0E7A3C}, {"titleSize", Info::titleSize, 15},
             {"subtitleSize", Info::subtitleSize, 12}, {"subtitleOpacity", Info::subtitleOpacity, 0.5},
             {"explanationSize", Info::explanationSize, 12.5}, {"explanationLineHeight", Info::explanationLineHeight, 1.45},
             {"explanationOpacity", Info::explanationOpacity, 0.62}, {"rowHeight", Info::rowHeight, 44},
             {"rowPadding", Info::rowPadding, 16}, {"rowSpacing", Info::rowSpacing, 11}, {"rowIconSize", Info::rowIconSize, 17},
             {"dividerOpacity", Info::dividerOpacity, 0.07}, {"rowTitleSize", Info::rowTitleSize, 14},
             {"rowValueSize", Info::rowValueSize, 12.5}, {"rowValueOpacity", Info::rowValueOpacity, 0.5},
             {"rowIconOpacity", Info::rowIconOpacity, 0.6}, {"chevronOpacity", Info::chevronOpacity, 0.35},
             {"chevronSize.width", Info::chevronSize.width, 6.55}, {"chevronSize.height", Info::chevronSize.height, 12},
             {"choiceChevronSize.width", Info::choiceChevronSize.width, 6.99},
             {"choiceChevronSize.height", Info::choiceChevronSize.height, 13}, {"choiceInk", double(Info::choiceInk), 0x4B2FA0},
             {"agentTint", double(Info::agentTint), 0x7A4FD6}, {"agentTintOpacity", Info::agentTintOpacity, 0.05},
             {"capSize", Info::capSize, 10.5}, {"capTracking", Info::capTracking, 0.6}, {"capOpacity", Info::capOpacity, 0.45},
             {"agentRowHeight", Info::agentRowHeight, 42}, {"orbSize", Info::orbSize, 17},
             {"toggleSize.width", Info::toggleSize.width, 40}, {"toggleSize.height", Info::toggleSize.height, 24},
             {"toggleKnob", Info::toggleKnob, 20}, {"footerHeight", Info::footerHeight, 44},
             {"footerTitleSize", Info::footerTitleSize, 13}, {"footerKeySize", Info::footerKeySize, 11},
             {"footerKeyOpacity", Info::footerKeyOpacity, 0.4}, {"footerInk", double(Info::footerInk), 0x6A3FCB},
         })
        EXPECT_EQ(v.actual, v.expected) << v.name;

    // Insets have four parts and do not fit the table of doubles, so they are compared as a whole
    // through their own equality.
    struct Inset { const char* name; Info::Insets actual, expected; };
    for (const auto& v : std::vector<Inset>{{"pillPadding", Info::pillPadding, {5, 9, 5, 9}},
                                            {"headPadding", Info::headPadding, {16, 16, 14, 16}},
                                            {"agentPadding", Info::agentPadding, {12, 0, 4, 0}},
                                            {"capPadding", Info::capPadding, {0, 16, 4, 16}}})
        EXPECT_EQ(v.actual, v.expected) << v.name;
    // The table above would also pass with an equality that ignored a part. These two lines change
    // only the last and only the first part, and each has to count as a difference.
    EXPECT_NE((Info::Insets{1, 2, 3, 4}), (Info::Insets{1, 2, 3, 5}));
    EXPECT_NE((Info::Insets{1, 2, 3, 4}), (Info::Insets{0, 2, 3, 4}));
}

TEST(MobileSiteInfo, TextsAndPlacement) {
    // Both sides are std::string, so fixed texts and the results of the value functions can stand
    // in the same table and are compared by content.
    struct Text { std::string actual, expected; };
    // Zero trackers get a sentence of their own, while 1 and 12 share the counted form. For
    // cookies, an unknown count shows an ellipsis and must stay distinct from a known zero, "0
    // stored". Only the insecure state gives HTTP; the none and dangerous states give HTTPS just
    // like the secure one.
    for (const auto& t : std::vector<Text>{
             {Info::agentCap, "MORVANE ON THIS SITE"}, {Info::footerTitle, "All settings for this site"},
             {Info::footerKey, "Ctrl+I"}, {Info::trackersTitle, "Trackers blocked"}, {Info::locationTitle, "Location"},
             {Info::trackersValue(0), "None on this page"}, {Info::trackersValue(12), "12 on this page"},
             {Info::trackersValue(1), "1 on this page"},
             {Info::locationValue(Info::LocationAccess::asks), "Ask every time"},
             {Info::locationValue(Info::LocationAccess::off), "Off in the system settings"},
             {Info::cookiesValue(std::nullopt), "\u2026"}, {Info::cookiesValue(0), "0 stored"},
             {Info::scheme(MobilePageSecurity::insecure), "HTTP"}, {Info::scheme(MobilePageSecurity::none), "HTTPS"},
             {Info::scheme(MobilePageSecurity::secure), "HTTPS"}, {Info::scheme(MobilePageSecurity::dangerous), "HTTPS"},
         })
        EXPECT_EQ(t.actual, t.expected);
    // The panel hangs below the given frame, shifted by leadingOffset and gapBelowLock: x is 100 -
    // 8 = 92, and y is 20 + 28 + 14 = 62. The frame's width of 80 plays no part in the result.
    EXPECT_EQ(Info::panelOrigin({100, 20, 80, 28}), (Info::Point{92, 62}));
}
