#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/Json.h"

namespace morvane::WindowCoverage {

// Whether one of the front end's windows can be seen, judged from the window server's list of
// windows: one entry (an object with the window-list keys) per window, front first.

// One parsed entry.
struct Listed {
    std::int64_t number = 0;
    std::int32_t ownerPID = 0;
    Rect frame;
    double alpha = 1;
    bool onScreen = false;
    std::string owner;
    std::int64_t layer = 0;

    // None without a number, an owner process or whole bounds.
    static std::optional<Listed> parse(const Json& entry);
    bool operator==(const Listed&) const = default;
};

// A window in front of the one judged.
struct Above {
    Rect frame;
    double alpha = 1;         // 0 hides nothing
    bool isOwnPart = false;   // drawn for the judged window itself
    bool operator==(const Above&) const = default;
};

struct Reading {
    bool covered = true;
    bool onScreen = false;
    int inFront = 0;
    int ownParts = 0;
    int seeThrough = 0;
    std::vector<std::string> overlapping;  // foreign windows over it, "Owner@layer"

    std::string summary() const;
    bool operator==(const Reading&) const = default;
};

// `isOwnPart` is asked only about windows of the process `pid`.
Reading read(const Json* window, const std::vector<Json>& inFront, std::int32_t pid,
             const std::function<bool(std::int64_t)>& isOwnPart);
bool isCovered(const Rect& frame, bool onScreen, const std::vector<Above>& above);
// What is left of `rect` once `cut` is taken away; slivers under 2 points count as hidden.
std::vector<Rect> subtract(const Rect& cut, const Rect& rect);
bool missionControlShowing(const std::vector<Json>& windows);

// The waits between rechecks after a change: 0.3, 0.5, 0.8, 1.4, 2.0 s, then none.
class Recheck {
public:
    static constexpr double delays[] = {0.3, 0.8, 1.6, 3.0, 5.0};
    std::optional<double> next();
    int attempt() const { return attempt_; }
    static bool leaves(bool key, bool screenLocked, bool covered) { return covered && !key && !screenLocked; }

private:
    int attempt_ = 0;
};

// The wait, tick by tick, for a window that went off screen.
class OffScreenWait {
public:
    static constexpr double interval = 0.25;
    static constexpr int settleTicks = 2;
    enum class Step { wait, missionControl, outOfSight };

    Step tick(bool missionControl);
    bool sawMissionControl() const { return sawMissionControl_; }

private:
    bool sawMissionControl_ = false;
    int quietTicks_ = 0;
};

}  // namespace morvane::WindowCoverage
