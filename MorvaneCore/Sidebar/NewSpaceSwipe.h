#pragma once
#include <optional>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// Swiping past the last space pulls in a disc with a plus; held full for a moment, lifting
// creates a new space.
namespace NewSpaceSwipe {
inline constexpr double showDistance = 15, fillDistance = 22.5, holdBeforeLift = 0.1, stripWidth = 82, disc = 30, discRestGap = 12;
inline constexpr double discStartPast = 5, ring = 2.5, glyph = 12, glyphStroke = 1.5, bulgeAlpha = 0.22, pop = 1.14, popDuration = 0.2;

struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;
    bool operator==(const Color&) const = default;
};
struct Look {
    Color fill, ring, plus;
    bool operator==(const Look&) const = default;
};

// A damped spring of response 0.4 s and damping ratio 0.8, stepped in closed form.
struct Spring {
    static constexpr double response = 0.4, damping = 0.8;
    double value = 0, velocity = 0;
    void advance(double target, double dt);
    bool isSettled(double target) const;
    bool operator==(const Spring&) const = default;
};

double overscroll(double travel, double page);
inline bool isOffered(bool standalone) { return !standalone; }
double shown(double overscroll);
double progress(double overscroll);
inline bool isActivated(double overscroll) { return overscroll >= fillDistance; }
inline bool createsOnLift(std::optional<double> fullFor) { return fullFor && *fullFor > holdBeforeLift; }
Rect discFrame(double shown, Size strip);
double discAlpha(double shown);
Rect bulgeFrame(double shown, Size strip);
double bulgeOpacity(double shown);
Look look(bool activated, bool dark);
}  // namespace NewSpaceSwipe

}  // namespace morvane
