#pragma once
#include <string_view>

#include "MorvaneCore/Spaces/SpaceGeometry.h"

namespace morvane {

// The new-space page's measures, width classes and the frame of each of its parts.
namespace SpaceCreationLayout {
using SpaceGeometry::Rect;
using SpaceGeometry::Size;

inline constexpr double inset = 13.5, pictureWidth = 64, pictureHeight = 41, pictureTop = 37, titleTop = 98;
inline constexpr double titleFont = 16, subtitleTop = 128, subtitleLine = 16.5, subtitleGap = 28, textFont = 13;
inline constexpr double fieldTop = 189, fieldHeight = 35, fieldGap = 6, rowHeight = 36, stackedRowHeight = 60;
inline constexpr double rowGap = 7, cornerRadius = 6, iconSide = 18, iconInset = 7.5, textInset = 32.5;
inline constexpr double pillHeight = 21.5, pillGap = 7.5, infoSide = 12.5, infoInset = 9.5, rowGlyphInset = 9;
inline constexpr double rowLabelInset = 32, stackedLabelCentre = 16, stackedPillTop = 29, stackedPillHeight = 23;
inline constexpr double stackedPillInset = 8, buttonHeight = 35.5, buttonBottom = 44, cancelCentre = 23;
inline constexpr double minimumHeight = 443.5;

enum class Density { wide, medium, narrow };
Density density(double sidebarWidth);
bool showsRowGlyphs(Density);
double rowLabelInsetOf(Density);
bool stacksPills(Density);
std::string_view subtitle(Density);

struct Frames {
    Rect picture, title, subtitle, field, icon, profile, theme, search, create, cancel;
    bool operator==(const Frames&) const = default;
};
Frames frames(Size page, int subtitleLines, bool searchStacked);

bool pillFits(double rowWidth, double labelEnd, double fits, double trailing);
Rect pillFrame(Size row, double labelEnd, double fits, double trailing, bool stacked);
}  // namespace SpaceCreationLayout

// How far a horizontal swipe has pulled the new-space page and whether it leaves.
namespace SpaceCreationSwipe {
double pull(double travel, double width);
bool leaves(double pull, double velocity);
}  // namespace SpaceCreationSwipe

// The timing and curves of the creation animation; times are seconds from its start.
namespace SpaceCreationAnimation {
inline constexpr double buttonsFadeStart = 0, buttonsFadeEnd = 0.17, partSlide = 80, partSlideTime = 0.4, partFade = 0.2;
inline constexpr double themeRowStart = 0.03, profileRowStart = 0.06, fieldStart = 0.09, subtitleStart = 0.12;
inline constexpr double titleStart = 0.15, dropStart = 0.3, dropResponse = 0.8, perspective = 150, pictureHeight = 40;
inline constexpr double cardStretch = 1.4, cardWidth = 62.5, cardHeight = 79, cardRadius = 5, cardIcon = 38;
inline constexpr double glowStart = 1.31, glowEnd = 1.51, cardFadeStart = 1.76, cardFadeEnd = 1.96, done = 2.46;

// A critically damped spring from 0 to 1.
double settled(double elapsed, double response);
double drop(double t);
double turn(double t);
double height(double t);
double progress(double from, double to, double t);
double pictureOpacity(double t);
double cardOpacity(double t);
SpaceGeometry::Rect cardFrame(SpaceGeometry::Size in);
}  // namespace SpaceCreationAnimation

}  // namespace morvane
