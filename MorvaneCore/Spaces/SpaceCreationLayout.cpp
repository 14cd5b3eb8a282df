/*
 * Computes the new-space page's frames, decides when a swipe dismisses it and supplies the
 * creation animation's curves. All functions are pure, so the caller passes in the page size,
 * travel or time and applies the result.
 */
#include "MorvaneCore/Spaces/SpaceCreationLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morvane {

SpaceCreationLayout::Density SpaceCreationLayout::density(double sidebarWidth) {
    // The limits are exclusive: 227 is medium and 190 is narrow.
    if (sidebarWidth > 227) return Density::wide;
    if (sidebarWidth > 190) return Density::medium;
    return Density::narrow;
}

bool SpaceCreationLayout::showsRowGlyphs(Density d) { return d == Density::wide; }
double SpaceCreationLayout::rowLabelInsetOf(Density d) { return d == Density::wide ? 32 : 16; }
bool SpaceCreationLayout::stacksPills(Density d) { return d == Density::narrow; }

std::string_view SpaceCreationLayout::subtitle(Density d) {
    if (d == Density::narrow) return "Separate your tabs for life, work, projects, and more.";
    return "Separate your tabs for life,\nwork, projects, and more.";
}

SpaceCreationLayout::Frames SpaceCreationLayout::frames(Size page, int subtitleLines, bool searchStacked) {
    const double W = page.width, H = page.height;
    const double w = std::max(W - 2 * inset, 0.0);
    const double lines = subtitleLine * std::max(subtitleLines, 1);
    Frames f;
    f.picture = {std::round((W - pictureWidth) / 2), pictureTop, pictureWidth, pictureHeight};
    f.title = {0, titleTop, W, 20};
    f.subtitle = {inset, subtitleTop, w, lines};
    // The rows stack downwards from the subtitle's real line count; two lines put the field at 128
    // + 33 + 28 = 189, which equals fieldTop.
    f.field = {inset, subtitleTop + lines + subtitleGap, w, fieldHeight};
    f.icon = {f.field.x + iconInset, f.field.midY() - iconSide / 2, iconSide, iconSide};
    // Uses the same 190 limit as density(), so the rows grow taller exactly when the pills stack.
    const double profileHeight = W > 190 ? rowHeight : stackedRowHeight;
    f.profile = {inset, f.field.maxY() + fieldGap, w, profileHeight};
    f.theme = {inset, f.profile.maxY() + rowGap, w, rowHeight};
    f.search = {inset, f.theme.maxY() + rowGap, w, searchStacked ? stackedRowHeight : profileHeight};
    // The buttons are anchored to the bottom edge and do not move with the rows above, so a page
    // that is too short lets them overlap.
    f.create = {inset, H - buttonBottom - buttonHeight, w, buttonHeight};
    f.cancel = {inset, H - cancelCentre - 10, w, 20};
    return f;
}

bool SpaceCreationLayout::pillFits(double rowWidth, double labelEnd, double fits, double trailing) {
    return rowWidth >= labelEnd + pillGap + fits + trailing;
}

SpaceGeometry::Rect SpaceCreationLayout::pillFrame(Size row, double labelEnd, double fits, double trailing, bool stacked) {
    if (stacked) return {stackedPillInset, stackedPillTop, std::max(row.width - 2 * stackedPillInset, 0.0), stackedPillHeight};
    const double x = labelEnd + pillGap;
    // The pill keeps its natural width until the row runs out. With a label ending at 80, a
    // trailing space of 9 and a row of 140, at most 43.5 is left.
    return {x, (row.height - pillHeight) / 2, std::max(std::min(row.width - x - trailing, fits), 0.0), pillHeight};
}

double SpaceCreationSwipe::pull(double travel, double width) {
    if (width <= 0) return 0;
    return std::clamp(travel / width, 0.0, 1.0);
}

bool SpaceCreationSwipe::leaves(double pull, double velocity) {
    // A fast swipe is decided by direction alone: a pull of 0.1 at velocity 1 leaves, while 0.9 at
    // -1 stays.
    if (std::abs(velocity) > 0.8) return velocity > 0 && pull > 0;
    return pull > 0.5;
}

double SpaceCreationAnimation::settled(double x, double response) {
    if (x <= 0 || response <= 0) return 0;
    const double omega = 2 * std::numbers::pi / response;
    // Approaches 1 without a jump in speed at the start; after one full response time it is at
    // about 0.986.
    return 1 - (1 + omega * x) * std::exp(-omega * x);
}

double SpaceCreationAnimation::drop(double t) { return settled(t - dropStart, dropResponse); }
double SpaceCreationAnimation::turn(double t) { return drop(t) * std::numbers::pi; }

double SpaceCreationAnimation::height(double t) {
    const double peak = cardHeight * cardStretch;
    if (t <= 0) return pictureHeight;
    // Rises from 40 to the stretched peak of 110.6 at 0.5, then shrinks to the card's 79 at 1.
    if (t <= 0.5) return pictureHeight + 2 * (peak - pictureHeight) * t;
    if (t <= 1) return peak - 2 * (peak - cardHeight) * (t - 0.5);
    return cardHeight;
}

double SpaceCreationAnimation::progress(double from, double to, double t) {
    // The two ends must differ, as their distance is the divisor.
    return std::clamp((t - from) / (to - from), 0.0, 1.0);
}

double SpaceCreationAnimation::pictureOpacity(double t) {
    // Both branches give 0.4 at 0.53, which keeps the fade continuous.
    if (t <= 0.53) return 1 - 0.6 * progress(0.4, 0.53, t);
    return 0.4 * (1 - progress(0.53, 1.0, t));
}

double SpaceCreationAnimation::cardOpacity(double t) {
    const double in = t <= 0.4 ? 0.5 * progress(0.31, 0.4, t) : 0.5 + 0.5 * progress(0.4, 0.6, t);
    // The fade-in is complete at 0.6, long before the fade-out factor starts to fall, so the card
    // is fully opaque in between.
    return in * (1 - progress(cardFadeStart, cardFadeEnd, t));
}

SpaceGeometry::Rect SpaceCreationAnimation::cardFrame(SpaceGeometry::Size in) {
    return {(in.width - cardWidth) / 2, (in.height - cardHeight) / 2, cardWidth, cardHeight};
}

}  // namespace morvane
