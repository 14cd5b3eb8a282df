#pragma once
#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Tablet/MobileMotion.h"
#include "MorvaneCore/Tablet/MobilePageSwipe.h"

namespace morvane::MobilePageSwipe {

// The cards that tab swipes show: the leaving page shrinks into a card under the top band, and the
// next tab's card sits beside it or flies out of the tab button.

// Progress of the cards: 0 the full-screen page, 1 the cards shown.
class Cards {
public:
    Cards(MobileMotion::Spring out, MobileMotion::Spring in) : outSpring_(out), inSpring_(in) {}
    static Cards page();
    static Cards tab(Reveal);

    const MobileMotion::Spring& outSpring() const { return outSpring_; }
    const MobileMotion::Spring& inSpring() const { return inSpring_; }
    double progress() const { return progress_; }
    // Toward 1 when `out`, else toward 0; lands exactly on the end once the spring is close to rest.
    double step(bool out, double dt);

    bool operator==(const Cards&) const = default;

private:
    MobileMotion::Spring outSpring_, inSpring_;
    double progress_ = 0;
    double speed_ = 0;
};

struct LeavingPage {
    Point center;
    Size size;
    double scale = 1;  // drawn at `size` scaled around `center`
    double cornerRadius = 0;
    double band = 0;   // the top band above the card area
    bool operator==(const LeavingPage&) const = default;
};

struct Card {
    Point center;
    Size size;
    double angle = 0;
    double cornerRadius = 0;
    double strip = 0;  // 1 while still the tab button, 0 as a full card
    bool operator==(const Card&) const = default;
};

inline constexpr MobileMotion::Spring cardSpring{0.26, 1.0};
inline constexpr MobileMotion::Spring tabCardOut{0.35, 0.85};
inline constexpr double cardInset = 20;
inline constexpr double cardCornerRadius = 20;
inline constexpr double cardGap = 20;
inline constexpr double tabCardArc = 32;
inline constexpr double tabCardFadeIn = 0.12;
inline constexpr double cardLeaveScale = 0.888;
inline constexpr MobileMotion::Spring cardLeave{0.28, 1.0};
inline constexpr MobileMotion::Spring cardArrive{0.24, 1.0};

double cardScale(double width);
Rect cardFrame(double width, double band, double barTop);
// A progress outside [0, 1] or not a number is held within it.
LeavingPage leavingPage(double progress, double translation, double width, double height, double band, double barTop,
                        double displayCorner);
// Past a progress of 1 the card keeps moving and growing; its angle, corner and strip stay final.
Card arrivingCard(double progress, Rect button, double tilt, double buttonCorner, double leavingCenterX, double width,
                  double band, double barTop);
Card cardBeside(const LeavingPage&, double band);
bool tabCardOverBar(double barCollapse);
double tabCardAlpha(double progress, bool overBar);
double leavingCardGoneX(double width, Reveal);

struct CardsReturn {
    double share = 0;
    bool home = false;
    bool operator==(const CardsReturn&) const = default;
};
CardsReturn cardsReturn(double after);

}  // namespace morvane::MobilePageSwipe
