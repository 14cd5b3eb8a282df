/*
 * Turns trackpad and pointer input into picture-in-picture frames and playback positions.
 * PictureInPictureFingers decides from the event phases whether a swipe or a pinch owns the
 * fingers, and its steps tell the caller which gesture to run. PictureInPicturePinch sizes the
 * window from the frame it began with, and the scrubber is made by press and then advanced by
 * move. Rectangles have y growing upwards, so minY is the bottom edge.
 */
#include "MorvaneCore/Media/PictureInPictureGestures.h"

#include <algorithm>
#include <cmath>

namespace morvane {

PictureInPicturePinch::Margins PictureInPicturePinch::margins(const Rect& v) const {
    // A gap smaller than edgeMargin is kept as it is, and a window at or beyond an edge gets 0, so
    // pinching does not push a window away from an edge it was already close to.
    auto clamp = [](double m) { return std::clamp(m, 0.0, PictureInPictureLayout::edgeMargin); };
    const Rect& s = startFrame_;
    return {clamp(s.minX() - v.minX()), clamp(v.maxX() - s.maxX()), clamp(s.minY() - v.minY()), clamp(v.maxY() - s.maxY())};
}

Rect PictureInPicturePinch::magnify(double by, Size smallest, Size largest, const Rect& v) {
    const Rect& s = startFrame_;
    if (!(s.width > 0) || !(s.height > 0)) return s;
    const double a = s.width / s.height;
    const Margins m = margins(v);
    const double availableWidth = v.width - m.left - m.right, availableHeight = v.height - m.bottom - m.top;
    const double minWidth = std::max(smallest.width, smallest.height * a);
    // The smallest size wins when the available space or the largest size is below it.
    const double maxWidth = std::max(minWidth, std::min({largest.height * a, largest.width, availableWidth, availableHeight * a}));
    if (std::isfinite(by)) scale_ *= std::max(by + 1, 0.01);
    // The limited scale is stored, so pinching past a limit builds up nothing and turning back
    // acts at once. For a 400 by 200 start, width limits of 200 and 600 hold the scale within
    // 0.5...1.5.
    scale_ = std::min(std::max(scale_, minWidth / s.width), maxWidth / s.width);
    // Always computed from the starting frame, so rounding does not add up over the steps. At
    // scale 1.25, 400 by 200 becomes 500 by 250.
    const double width = std::round(s.width * scale_), height = std::round(width / a);
    const double cx = std::round(s.midX() - width / 2), cy = std::round(s.midY() - height / 2);
    // Keeps the starting centre as far as the margins allow. The left margin is applied last and
    // wins if both cannot be met, as the bottom one does below.
    const double x = std::max(std::min(cx, v.maxX() - m.right - width), v.minX() + m.left);
    const double y = std::max(std::min(cy, v.maxY() - m.top - height), v.minY() + m.bottom);
    return {x, y, width, height};
}

PictureInPictureFingers::Step PictureInPictureFingers::scroll(Phase p) {
    // While a pinch owns the fingers, the swipe's remaining events, its end included, are
    // swallowed; only a new mayBegin takes over.
    if (holder == Holder::pinch && p != Phase::mayBegin) return Plain::ignore;
    switch (p) {
    case Phase::mayBegin:
    case Phase::began: holder = Holder::swipe; return Plain::startSwipe;
    // Claims the fingers here too, so a swipe whose start was not seen still gets its end step.
    case Phase::changed: holder = Holder::swipe; return Plain::swipe;
    case Phase::ended:
    case Phase::cancelled:
        if (holder != Holder::swipe) return Plain::ignore;
        holder = Holder::nothing;
        return Plain::endSwipe;
    case Phase::none: break;
    }
    return Plain::ignore;
}

PictureInPictureFingers::Step PictureInPictureFingers::magnify(Phase p, bool swipeMoved) {
    // Read before holder changes, because the steps below report whether the pinch took over from
    // a swipe.
    const Holder h = holder;
    // A swipe that has moved keeps the fingers; one that has not can still become a pinch.
    if (h == Holder::swipe && swipeMoved) return Plain::ignore;
    switch (p) {
    case Phase::none:
        if (h == Holder::pinch) return Plain::pinch;
        holder = Holder::nothing;
        // A magnification without phases is complete in itself, so it leaves no holder behind.
        return PinchOnce{h == Holder::swipe};
    case Phase::mayBegin: return Plain::ignore;
    case Phase::began:
    case Phase::changed:
        if (p == Phase::changed && h == Holder::pinch) return Plain::pinch;
        holder = Holder::pinch;
        // After fromSwipe the caller has to finish the swipe itself, since scroll ignores the
        // swipe's end while the pinch holds.
        return StartPinch{h == Holder::swipe};
    case Phase::ended:
    case Phase::cancelled:
        if (h != Holder::pinch) return Plain::ignore;
        holder = Holder::nothing;
        return Plain::endPinch;
    }
    return Plain::ignore;
}

bool PictureInPictureScrubber::shows(double d) { return d > 0 && std::isfinite(d); }

Rect PictureInPictureScrubber::track(Size window) {
    // A window 300 wide gets a track of 268 starting at 16; one 200 wide gets 176 starting at 12.
    const double inset = window.width < 280 ? 12 : 16;
    return {inset, window.width < 280 ? 4.0 : 8.0, std::max(window.width - 2 * inset, 0.0), thickness};
}

Rect PictureInPictureScrubber::dragArea(Size window) {
    const Rect t = track(window);
    const double middle = t.y + t.height / 2;
    // Extends the thin track to an easier target but not below 8. With the track at y 8 the middle
    // is 10.5, so the area runs from 8 to 18.
    const double bottom = std::max(middle - dragHeight / 2, 8.0), top = middle + dragHeight / 2;
    if (!(top > 8)) return {};
    return {t.x, bottom, t.width, top - bottom};
}

double PictureInPictureScrubber::fraction(double position, double d) {
    if (!shows(d) || !std::isfinite(position)) return 0;
    return std::clamp(position / d, 0.0, 1.0);
}

double PictureInPictureScrubber::rate(double lift) {
    // Each slowStep of lift halves the speed, rounded to the nearest step: 60 gives 1/2, 120 gives
    // 1/4, and four halvings are the limit at 1/16. Moving below the press point stays at full
    // speed.
    const double k = std::clamp(std::round(lift / slowStep), 0.0, static_cast<double>(slowestHalvings));
    return std::pow(2.0, -k);
}

std::optional<PictureInPictureScrubber> PictureInPictureScrubber::press(Point p, Size window, double d, bool playing) {
    const Rect t = track(window);
    if (!shows(d) || !(t.width > 0)) return std::nullopt;
    // The position jumps to the pressed point: at x 150 on a track of 268 starting at 16, that is
    // half the duration. The last two values are y and then x, in the order of the fields.
    return PictureInPictureScrubber{d, t.width, playing, d * std::clamp((p.x - t.x) / t.width, 0.0, 1.0), p.y, p.x};
}

double PictureInPictureScrubber::move(Point q) {
    // Adds only the movement since the last call, so a change in lift alters the speed from here
    // on without making the position jump. On a track of 200 for 100 seconds, 20 points add 10
    // seconds, or 5 at a lift of 60.
    position = std::clamp(position + (q.x - lastX) / trackWidth * duration * rate(q.y - pressY), 0.0, duration);
    lastX = q.x;
    return position;
}

std::optional<Rect> DocumentPictureInPictureDrag::released(const Rect& f, const std::vector<PictureInPictureLayout::Display>& displays) {
    const bool was = isDragging;
    // Cleared before any return, so each drag is handled once whatever its outcome.
    isDragging = false;
    if (!was || !PictureInPictureLayout::landing(f, displays)) return std::nullopt;
    auto d = PictureInPictureLayout::display(f, displays);
    if (!d) return std::nullopt;
    const Rect& v = d->visible;
    const Rect inset{v.minX() + 10, v.minY() + 10, v.width - 20, v.height - 20};
    const Rect moved = PictureInPictureLayout::fit(f, inset);
    // None when the frame already fits, so a returned frame always means a move.
    if (moved == f) return std::nullopt;
    return moved;
}

bool DocumentPictureInPictureDrag::isDocumentWindow(std::string_view className, bool floating, bool hasParent, bool isVideo) {
    // Matches by prefix, so longer class names that start this way count too.
    return floating && className.starts_with("NativeWidgetMac") && !hasParent && !isVideo;
}

}  // namespace morvane
