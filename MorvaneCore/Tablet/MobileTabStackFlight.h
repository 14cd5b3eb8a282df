#pragma once
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Tablet/MobileMotion.h"

namespace morvane {

// How the tab cards fly out of the tab button into the row and back, and how each card arrives
// when the stack is shown again. Points, radians and seconds.
namespace MobileTabStackFlight {

struct Pose {
    Rect frame;
    double angle = 0;
    double cornerRadius = 0;

    // Unclamped: a share past 1 carries on beyond the other pose.
    Pose mixed(const Pose& other, double share) const;
    Pose offset(double dx) const;
    bool operator==(const Pose&) const = default;
};

enum class Close { cardsFlyIn, buttonRises };

struct Arrival {
    enum class Kind { moves, stays, fromLeft, appears };
    Kind kind = Kind::appears;
    int from = 0;  // the index in the previous order, for `moves`

    static Arrival moves(int from) { return {Kind::moves, from}; }
    static Arrival stays() { return {Kind::stays}; }
    static Arrival fromLeft() { return {Kind::fromLeft}; }
    static Arrival appears() { return {Kind::appears}; }
    bool isAnimated() const { return kind == Kind::moves || kind == Kind::fromLeft; }
    bool operator==(const Arrival&) const = default;
};

struct Progress {
    double progress = 0;
    bool done = false;
    bool operator==(const Progress&) const = default;
};

inline constexpr MobileMotion::Spring outSpring{0.35, 0.85};
inline constexpr MobileMotion::Spring inSpring{0.26, 0.88};
inline constexpr MobileMotion::Spring shuffleSpring{0.32, 0.82};
inline constexpr double fromLeftOffset = 18;

// A time before the start, or one that is not a number, counts as the start.
Progress progress(const MobileMotion::Spring&, double after);
// Past a progress of 1 the frame carries on; the angle and corner stay at the end pose.
Pose outOfButton(double progress, const Pose& from, const Pose& to);
Pose intoButton(double progress, const Pose& from, const Pose& to);
Rect pictureFrame(Size image, Rect card, double rowShare);
Rect headerFrame(Rect header, Rect rowCard, Size page);
Close close(bool grownTabMoves);
double buttonRise(double buttonCenterY, double buttonHeight, double screenHeight);
Arrival arrival(const UUID& id, int index, const std::vector<UUID>& before);

}  // namespace MobileTabStackFlight

}  // namespace morvane
