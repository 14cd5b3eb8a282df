#pragma once
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Tablet/MobileMotion.h"
#include "MorvaneCore/Tablet/MobileSideInsets.h"

namespace morvane {

// Geometry and timing of the tab switcher's carousel. Positions are counted in cards
// (0 = the first card); sizes in points, velocities in points per second unless said otherwise.
namespace MobileTabCarousel {

struct Placement {
    Rect frame;
    double scale = 1;
    double dim = 0;
    bool operator==(const Placement&) const = default;
};

// How an opened card becomes the page.
enum class Growth { picture, live, liveUnderPicture };

// An exponential glide of the carousel position toward a resting card.
struct Settle {
    static constexpr double slowestRate = 10;
    double from = 0;
    double target = 0;
    double rate = slowestRate;

    // The rate matches the velocity (cards per second) where it is faster than the slowest glide.
    static Settle start(double from, double velocity, double target);
    // Times before the start count as the start.
    double position(double after) const;
    double velocity(double after) const;
    bool isDone(double after) const;
    bool operator==(const Settle&) const = default;
};

struct LivePage {
    Point center;
    double scale = 1;
    bool operator==(const LivePage&) const = default;
};

inline constexpr double cardScale = 0.694;
inline constexpr double cornerRadius = 17;
inline constexpr double headerGap = 8.5;
inline constexpr std::string_view incognitoSubtitle = "Incognito tab";
inline constexpr double subtitleLift = 7.5;
inline constexpr double headerIconSide = 18;
inline constexpr double headerInset = 18;
inline constexpr double maximumDim = 0.16;
inline constexpr double loadingFade = 0.3;
inline constexpr double liveCover = 0.12;
inline constexpr double flickProjection = 0.1;
inline constexpr double titleEndGap = 16;
inline constexpr double pullReach = 220;
inline constexpr double pullGive = 0.7;

Size cardSize(Size screen);
Placement placement(double relative, Size screen, SideInsets insets, bool alone, double centring);
double pitch(Size screen, SideInsets insets);
double endCentring(double position, int count);

// Beyond either end the row follows a third of the finger. With no usable width the row stays.
double position(double start, double translation, int count, Size screen, SideInsets insets);
double dragStart(double caughtAt, int count);
double velocity(double velocity, double at, int count, Size screen, SideInsets insets);
// Always within [0, count − 1]; a position that is not a number rests on the first card and a
// velocity that is not finite counts as none.
int restingIndex(double position, double velocity, std::optional<double> start, int count, Size screen,
                 SideInsets insets);

double titleAlpha(double relative);
double titleWidth(double titleLeft, double cardRight, std::optional<double> nextCardLeft);

// Translations and velocities are vertical, negative upward.
bool closes(double translation, double velocity);
double pulled(double translation);
double pullApart(double pulled, int distance);

Growth growth(bool pageInMemory, bool hasAddress, bool covered);
double pictureFade(Growth, double handOver);
double slabFade(double handOver);
// When a critically damped spring of the spring's response has less than half a point of the
// travel left.
double handOverTime(const MobileMotion::Spring& spring, double travel);

Rect pictureFrame(Size image, Rect card);
LivePage livePage(Rect page, Size screen, Rect area);
Rect containerRect(Rect rect, LivePage placed, Size screen);

}  // namespace MobileTabCarousel

// The row's cards while some are being thrown out of it.
class MobileTabRow {
public:
    struct Gap {
        double position = 0;  // the carousel position corrected for the removed card
        int settle = 0;       // the card to settle on
        bool operator==(const Gap&) const = default;
    };

    MobileTabRow() = default;
    explicit MobileTabRow(std::vector<UUID> cards) : cards_(std::move(cards)) {}

    const std::vector<UUID>& cards() const { return cards_; }
    bool isThrown(const UUID& id) const { return thrown_.contains(id); }
    bool canTake(const UUID& id) const;
    bool startThrow(const UUID& id);
    // A position that is not finite counts as resting on the thrown card.
    std::optional<Gap> finishThrow(const UUID& id, double position, std::optional<UUID> heading);
    int resumeIndex(std::optional<UUID> heading, double position) const;

    bool operator==(const MobileTabRow&) const = default;

private:
    std::optional<int> indexOf(const UUID& id) const;

    std::vector<UUID> cards_;
    std::set<UUID> thrown_;
};

}  // namespace morvane
