#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Agent/MobileAgentCursor.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Agent/CursorClock.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

struct CursorPoint {
    double x = 0, y = 0;
    bool operator==(const CursorPoint&) const = default;
};

struct CursorRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const CursorRect&) const = default;
};

// How a change of the model is meant to be shown: at once, eased out, or on a spring.
struct CursorAnimation {
    enum class Curve { none, easeOut, spring };
    Curve curve = Curve::none;
    double duration = 0;  // easeOut: seconds; spring: its response
    double damping = 0;   // spring only
    bool operator==(const CursorAnimation&) const = default;
    static CursorAnimation easeOut(double seconds) { return {Curve::easeOut, seconds, 0}; }
    static CursorAnimation spring(double response, double damping) { return {Curve::spring, response, damping}; }
};

// The web view a page message came from, as far as the cursor needs it.
struct CursorSource {
    const void* view = nullptr;
    double width = 0;  // points
};

// One chat's synthetic agent cursor over a page: where it is, what it shows and what it is
// doing. Page messages animate it and return when their animation is over, which paces the
// page's actions. Main thread only; all waits go through `clock`.
// callback-safe: the page's messages are animated by a task holding the model (a shared_ptr), and glide and press run inside it
class MorvaneCursorModel : public Observable, public std::enable_shared_from_this<MorvaneCursorModel> {
public:
    using Phase = MobileAgentCursor::Phase;
    struct Ripple {
        UUID id;
        CursorPoint point;
        bool operator==(const Ripple&) const = default;
    };
    // The curves the latest changes were made with, for the views that animate them.
    struct Transitions {
        CursorAnimation visible, pressed, keyLabel, pagePhase, runPhase;
    };

    static std::shared_ptr<MorvaneCursorModel> make(std::shared_ptr<CursorClock> clock = CursorClock::system());

    Observed<CursorPoint> position{this};
    Observed<CursorPoint> from{this};
    Observed<bool> placed{this, false};
    Observed<bool> pressed{this, false};
    Observed<bool> visible{this, false};
    Observed<std::optional<std::string>> keyLabel{this};
    Observed<std::vector<Ripple>> ripples{this};
    Observed<Phase> pagePhase{this, Phase(Phase::Kind::idle)};
    Observed<std::optional<Phase>> runPhase{this};
    Observed<std::optional<CursorRect>> target{this};
    Observed<std::optional<CursorRect>> dragOrigin{this};
    Observed<std::int64_t> actions{this, 0};
    Observed<bool> ended{this, false};
    Observed<std::optional<UUID>> tabID{this};
    Observed<std::vector<std::string>> trail{this};
    // The page of the last glide is no longer the one under the cursor (the tab showed a new
    // document, or the cursor went to another tab): `position` and `target` point at nothing of
    // what is shown. The next glide places it again.
    Observed<bool> placeGone{this, false};

    std::function<bool(const void* view)> isActive = [](const void*) { return true; };
    std::function<bool()> isShown = [] { return true; };
    // Each glide's bend, uniform in [0, 1].
    std::function<double()> variation;
    Transitions transitions;

    void setRunPhase(std::optional<Phase> phase);
    void setPagePhase(Phase phase);
    void markEnded(std::optional<UUID> selected);
    void finish(bool failed, std::optional<UUID> selected);
    void hideSoon(double seconds);
    // What the cursor is over is gone: a new document in its tab, or another tab.
    void pageLeft();
    bool hidePending() const { return hideTask_.isValid() && !hideTask_.isFinished() && !hideTask_.isCancelled(); }
    // Returns when the message's animation is over (at once when the cursor is not on screen).
    Task<void> handle(Json message, CursorSource source);

    static std::string label(const std::string& key);

private:
    explicit MorvaneCursorModel(std::shared_ptr<CursorClock> clock);
    void show();
    void setPage(Phase phase);
    Task<void> glide(CursorPoint to, bool dwell);
    Task<void> press(bool twice);
    void ripple();

    std::shared_ptr<CursorClock> clock_;
    TaskHandle hideTask_;
};

}  // namespace morvane
