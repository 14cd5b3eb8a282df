#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

// Which hidden tabs give up their last drawn frames: with the tabs on screen at most five frames
// stay, and a frame hidden for long goes as well. The host owns tabs, clock and timers.
namespace morvane::HiddenFrameRelease {

struct Tab {
    UUID id;
    Date hiddenAt;
    std::optional<Date> releasedFor;  // the hiding its frame was released for
    bool operator==(const Tab&) const = default;
};

struct WindowStep {
    enum class Kind { clickThrough, transparent, opaque, attachBelow, detach, orderOut };
    Kind kind;
    bool passThrough = false;  // clickThrough only
    bool operator==(const WindowStep&) const = default;
};

inline constexpr int savedFrames = 5;
inline constexpr double afterPageChange = 2;
inline constexpr std::size_t perPass = 4;
inline constexpr double passGap = 0.4;
inline constexpr double evictedAfter = 630;
inline const std::vector<WindowStep> drawSteps{
    {WindowStep::Kind::transparent}, {WindowStep::Kind::clickThrough, true}, {WindowStep::Kind::attachBelow}};

// The tabs due for release, most recently hidden first.
std::vector<UUID> due(const std::vector<Tab>& hidden, int visible, Date now, double evictedAfterSeconds = evictedAfter);
// The ids for this pass, and whether more remain.
std::pair<std::vector<UUID>, bool> pass(const std::vector<UUID>& ids);
// The steps that undo `drawSteps`.
std::vector<WindowStep> doneSteps(bool shown);

}  // namespace morvane::HiddenFrameRelease
