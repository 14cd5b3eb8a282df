#pragma once
#include "MorvaneCore/Windows/PeekLayout.h"

namespace morvane {

// Swiping a peek card to the right shrinks and slides it with its button column; past a
// threshold letting go closes the peek, otherwise the card springs back. Window coordinates, y up.
class PeekSwipe {
public:
    enum class State { idle, undecided, tracking, ignored };
    enum class Outcome { close, settle };

    static constexpr double fullTravel = 100, closeTravel = 60, decideTravel = 6;
    static constexpr double shrunkScale = 0.964, grownScale = 1.036;
    static constexpr double shrinkShift = 0.91, growShift = 0.9, columnShrinkShift = 0.64, columnGrowShift = 0.78;
    static constexpr double settleDuration = 0.19;
    static constexpr PeekLayout::Curve settleCurve{1.0 / 3, 2.0 / 3, 2.0 / 3, 1};

    State state() const { return state_; }
    double travelX() const { return travelX_; }
    // Travel over the full travel, held to -1...1.
    double progress() const;

    void begin();
    // One scroll step; true while the card follows. A step that is not a number is dropped.
    bool move(double dx, double dy, bool inverted);
    // None when the gesture never tracked.
    std::optional<Outcome> end(bool cancelled);

    static double scale(double progress);
    static Rect card(const Rect& card, double progress);
    static Rect column(const Rect& column, const Rect& card, double progress);
    static PeekLayout::Moment moment(const Rect& card, const Rect& column, double progress);
    // The travel t seconds into the spring-back from `from`.
    static double settling(double from, double t);

    bool operator==(const PeekSwipe&) const = default;

private:
    State state_ = State::idle;
    double travelX_ = 0, travelY_ = 0;
};

}  // namespace morvane
