#pragma once
#include <optional>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// An item dragged and held at one of the sidebar's side edges pages to the next or previous
// space, once 0.5 s after it arrives and then every 0.5 s.
class SidebarEdgeDrag {
public:
    enum class Direction { next, previous };
    static constexpr double inner = 6, outer = 30, delay = 0.5;

    static std::optional<Direction> direction(Point at, const Rect& sidebar);
    static std::optional<int> target(int from, int count, Direction direction);
    std::optional<Direction> update(std::optional<Direction> direction, double at);
    bool operator==(const SidebarEdgeDrag& o) const { return held_.has_value() == o.held_.has_value() && (!held_ || held_->direction == o.held_->direction); }

private:
    struct Held {
        Direction direction;
        double since;
    };
    std::optional<Held> held_;
};

// How far a page's edges drifted across the frames of a slide.
class SidebarSlidePage {
public:
    // Undrawn frames count only once a drawn one has been recorded.
    void record(const Rect& frame, bool drawn);
    bool isEmpty() const { return samples_ == 0; }
    int samples() const { return samples_; }
    double leftEdgeDrift() const { return left_ ? left_->hi - left_->lo : 0; }
    double rightEdgeDrift() const { return right_ ? right_->hi - right_->lo : 0; }
    double drift() const { return std::max(leftEdgeDrift(), rightEdgeDrift()); }
    double farEdgeDrift(bool sidebarOnLeft) const { return sidebarOnLeft ? rightEdgeDrift() : leftEdgeDrift(); }
    double nearEdgeDrift(bool sidebarOnLeft) const { return sidebarOnLeft ? leftEdgeDrift() : rightEdgeDrift(); }
    // Each of x, y, width and height blended; progress is not clamped.
    static Rect frame(const Rect& from, const Rect& to, double progress);

    bool operator==(const SidebarSlidePage&) const = default;

private:
    struct Range {
        double lo, hi;
        bool operator==(const Range&) const = default;
    };
    std::optional<Range> left_, right_;
    int samples_ = 0;
};

enum class SidebarSlidePages { live, frozen };
template <> struct RawNames<SidebarSlidePages> {
    static constexpr std::array<std::string_view, 2> names{"live", "frozen"};
};
inline constexpr SidebarSlidePages sidebarSlideArcs = SidebarSlidePages::live;
inline bool freezesPages(SidebarSlidePages pages) { return pages == SidebarSlidePages::frozen; }

// A window's sidebar docked beside the page, hidden, or held open over it, and the curve it slides on.
struct SidebarPresentation {
    enum class Mode { docked, hidden, heldOpen };
    Mode mode = Mode::docked;
    bool mayRetract = true;

    static SidebarPresentation make(bool sidebarVisible, bool hasSelectedTab, bool folderPreviewOpen, bool pageFullscreen);
    bool operator==(const SidebarPresentation&) const = default;
};

namespace SidebarMotion {
inline constexpr double duration = 0.085;
struct Curve {
    double x1 = 0.3, y1 = 0.7, x2 = 0.5, y2 = 1.0;
};
// The cubic Bézier timing curve's progress at `elapsed`, by 50 bisection steps.
double progress(double elapsed, Curve curve = {}, double duration = SidebarMotion::duration);
}  // namespace SidebarMotion

}  // namespace morvane
