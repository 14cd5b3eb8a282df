/*
 * Turns page messages into changes of observable cursor state, spaced by waits on the clock.
 * handle() scales the message to view points, records it, updates the page phase and then glides,
 * presses, types or shows a key. A curve is stored in transitions before the value it belongs to,
 * so whoever reacts to the change finds the matching curve. Fading out is a separate cancellable
 * task, which a new message or a changed run phase stops.
 */
#include "MorvaneKit/Agent/MorvaneCursorModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "MorvaneCore/Agent/MobileAgentGlow.h"
#include "MorvaneKit/Local/MCPAgentPresence.h"

namespace morvane {

namespace {
using K = MobileAgentCursor::Phase::Kind;

// A missing key and a value of another type both give nothing, so a malformed field falls back to
// the caller's default instead of throwing.
std::optional<double> number(const Json& message, const char* key) {
    auto found = message.find(key);
    if (found == message.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}
// Only a real JSON true counts; the string "true" or the number 1 reads as false.
bool boolean(const Json& message, const char* key) {
    auto found = message.find(key);
    return found != message.end() && found->is_boolean() && found->get<bool>();
}
std::optional<std::string> text(const Json& message, const char* key) {
    auto found = message.find(key);
    if (found == message.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}
// Whole points, fractions dropped toward zero; what is not a finite number reads as 0.
long long whole(double value) {
    if (!std::isfinite(value)) return 0;
    // Just under the largest 64-bit signed value, about 9.22e18. Converting a double outside the
    // integer's range is undefined, so the clamp has to come before the cast.
    constexpr double bound = 9.0e18;
    return static_cast<long long>(std::clamp(value, -bound, bound));
}
double uniform() {
    static std::mt19937_64 generator{std::random_device{}()};
    // The distribution excludes its upper end; raising that end to the next double after 1 lets 1
    // itself be drawn.
    return std::uniform_real_distribution<double>(0, std::nextafter(1.0, 2.0))(generator);
}
}  // namespace

std::shared_ptr<MorvaneCursorModel> MorvaneCursorModel::make(std::shared_ptr<CursorClock> clock) {
    // The constructor is private, so make_shared cannot reach it. The model must be owned by a
    // shared_ptr because hideSoon() and ripple() call weak_from_this().
    return std::shared_ptr<MorvaneCursorModel>(new MorvaneCursorModel(std::move(clock)));
}

MorvaneCursorModel::MorvaneCursorModel(std::shared_ptr<CursorClock> clock) : variation(uniform), clock_(std::move(clock)) {}

void MorvaneCursorModel::show() {
    transitions.visible = CursorAnimation::easeOut(0.2);
    visible = true;
}

void MorvaneCursorModel::setPage(Phase phase) {
    transitions.pagePhase = CursorAnimation::easeOut(0.15);
    pagePhase = std::move(phase);
}

void MorvaneCursorModel::setRunPhase(std::optional<Phase> phase) {
    // Setting the same phase again does nothing at all, so a fade already pending keeps running.
    if (phase == runPhase.peek()) return;
    hideTask_.cancel();
    const bool present = phase.has_value();
    transitions.runPhase = CursorAnimation::easeOut(0.2);
    runPhase = std::move(phase);
    // A phase brings a hidden cursor back. Clearing the phase does not hide it; that is left to
    // hideSoon().
    if (present && !visible.peek()) show();
}

void MorvaneCursorModel::setPagePhase(Phase phase) {
    if (phase == pagePhase.peek()) return;
    // The origin belongs to one drag and goes as soon as the phase is something else.
    if (phase.kind != K::drag) dragOrigin = std::nullopt;
    // Thinking and reading are not aimed at one element, so the outline of the last one is
    // dropped.
    if (phase.kind == K::think || phase.kind == K::read) target = std::nullopt;
    setPage(std::move(phase));
}

void MorvaneCursorModel::markEnded(std::optional<UUID> selected) {
    // The selected tab is only a fallback: a tab already recorded is kept.
    if (!tabID.peek()) tabID = selected;
    ended = true;
}

void MorvaneCursorModel::finish(bool failed, std::optional<UUID> selected) {
    if (!tabID.peek()) tabID = selected;
    // Must come before hideSoon(), since a changed run phase cancels the pending hide task.
    setRunPhase(failed ? Phase::failed() : Phase(K::done));
    hideSoon(MobileAgentCursor::doneFadesAfter);
}

// Works in two stages: after the given seconds the cursor starts to fade, and 0.4 s later its
// phases and targets are reset. Position, tab and trail are kept.
void MorvaneCursorModel::hideSoon(double seconds) {
    hideTask_.cancel();
    std::weak_ptr<MorvaneCursorModel> weak = weak_from_this();
    std::shared_ptr<CursorClock> clock = clock_;
    // The lambda captures nothing and gets its values as parameters, because those are stored in
    // the coroutine's frame. Captures would live in the lambda object, which is gone once this
    // function returns.
    auto fade = [](std::weak_ptr<MorvaneCursorModel> weak, std::shared_ptr<CursorClock> clock, double seconds) -> Task<void> {
        co_await clock->wait(seconds);
        // Checked after each wait, as the task may have been cancelled meanwhile and must then
        // leave the revived cursor alone.
        if (co_await isCancelled()) co_return;
        {
            // The block releases the strong reference before the next wait, so a sleeping task
            // does not keep the model alive.
            auto model = weak.lock();
            if (!model) co_return;
            model->transitions.visible = CursorAnimation::easeOut(0.35);
            model->visible = false;
        }
        // Longer than the 0.35 s fade, so the reset below happens when the cursor can no longer be
        // seen.
        co_await clock->wait(0.4);
        if (co_await isCancelled()) co_return;
        auto model = weak.lock();
        if (!model) co_return;
        model->transitions.runPhase = model->transitions.pagePhase = CursorAnimation();
        model->runPhase = std::nullopt;
        model->ended = false;
        model->pagePhase = Phase(K::idle);
        model->target = std::nullopt;
        model->dragOrigin = std::nullopt;
    };
    hideTask_ = spawn(fade(std::move(weak), std::move(clock), seconds));
}

void MorvaneCursorModel::pageLeft() {
    // A cursor never placed points at nothing yet, so there is nothing to mark as gone.
    if (!placed.peek()) return;
    placeGone = true;
    target = std::nullopt;
}

Task<void> MorvaneCursorModel::handle(Json message, CursorSource source) {
    // Anything but an object is treated as a message without fields, which has an empty type.
    if (!message.is_object()) message = Json::object();
    // Messages from a view that is not the active one are dropped before they touch the trail, the
    // counter or a pending fade.
    if (!isActive(source.view)) co_return;
    hideTask_.cancel();
    const bool onScreen = isShown();

    // The page's own width; without it the view's width is used, normally giving a scale of 1. The
    // floor of 1 keeps the division below from meeting zero. With vw 800 in a view 400 points wide
    // the scale is 0.5, and x 100 becomes 50.
    double vw = number(message, "vw").value_or(source.width);
    if (vw <= 1) vw = 1;
    const double scale = source.width / vw;
    std::optional<CursorPoint> point;
    // x decides whether there is a point at all; a missing y alone reads as 0.
    if (auto x = number(message, "x")) point = CursorPoint{*x * scale, number(message, "y").value_or(0) * scale};
    const std::string kind = text(message, "type").value_or("");
    const bool drag = boolean(message, "drag");

    std::string entry = kind;
    if (point) entry += " " + std::to_string(whole(point->x)) + "," + std::to_string(whole(point->y));
    trail.modify([&](std::vector<std::string>& list) { list.push_back(std::move(entry)); });

    if (MobileAgentGlow::isAction(kind)) actions = actions.peek() + 1;

    if (auto phase = MobileAgentCursor::phase(kind, text(message, "cursor"), drag)) {
        // On entering a drag the current target is what was picked up, so it becomes the origin.
        // Later messages of the same drag must not overwrite it.
        if (phase->kind == K::drag && pagePhase.peek().kind != K::drag) dragOrigin = target.peek();
        if (phase->kind != K::drag) dragOrigin = std::nullopt;
        setPage(*phase);
    }

    if (kind == "move") {
        if (point && !drag) {
            // The point is the element's centre: point 50,20 with size 40 by 10 gives a rectangle
            // at 30,15. Without a positive size there is no outline.
            const double w = number(message, "w").value_or(0) * scale, h = number(message, "h").value_or(0) * scale;
            if (w > 0 && h > 0) target = CursorRect{point->x - w / 2, point->y - h / 2, w, h};
            else target = std::nullopt;
        }
        if (point) co_await glide(*point, !drag);
        // Only a phase still at move settles to point; a drag, or a phase set while the glide was
        // waiting, is left as it is.
        if (pagePhase.peek().kind == K::move) setPage(Phase(K::point));
        co_return;
    }

    // Off screen nothing is animated or waited for, but down and up still set the pressed state so
    // that it is right when the cursor is shown again. Moves were handled above, where glide()
    // jumps.
    if (!onScreen) {
        if (kind == "down") pressed = true;
        if (kind == "up") pressed = false;
        co_return;
    }
    if (kind == "press") {
        co_await press(boolean(message, "double"));
    } else if (kind == "down") {
        transitions.pressed = CursorAnimation::spring(0.18, 0.6);
        pressed = true;
        ripple();
        co_await clock_->wait(0.09);
    } else if (kind == "up") {
        transitions.pressed = CursorAnimation::spring(0.2, 0.6);
        pressed = false;
    } else if (kind == "type") {
        auto chars = number(message, "chars");
        // Grows with the text up to a cap: 10 characters wait 0.3 s, and from 35 on it is 0.6 s.
        co_await clock_->wait(chars ? std::min(0.18 + 0.012 * *chars, 0.6) : 0.18);
    } else if (kind == "key") {
        if (!visible.peek()) show();
        // The label appears at once, stays for 0.38 s and then eases out.
        transitions.keyLabel = CursorAnimation();
        keyLabel = label(text(message, "key").value_or(""));
        co_await clock_->wait(0.38);
        transitions.keyLabel = CursorAnimation::easeOut(0.2);
        keyLabel = std::nullopt;
    }
}

Task<void> MorvaneCursorModel::glide(CursorPoint to, bool dwell) {
    placeGone = false;
    // Off screen the cursor jumps to the goal without waiting, and from equals position so no path
    // is left behind.
    if (!isShown()) {
        from = to;
        position = to;
        placed = true;
        if (!visible.peek()) show();
        co_return;
    }
    if (!(visible.peek() && placed.peek())) {
        // A cursor that was hidden or never placed has no useful start, so it enters from a little
        // to the lower right: for a goal of 100,100 it starts at 170,160.
        position = CursorPoint{to.x + 70, to.y + 60};
        placed = true;
        if (!visible.peek()) show();
    }
    const CursorPoint start = position.peek();
    from = start;
    const auto steps = MCPAgentPresence::watchedGlide({start.x, start.y}, {to.x, to.y}, variation());
    for (const auto& step : steps) {
        // Asked again at every step, since the cursor can go off screen during a wait. The rest of
        // the path is then skipped and it lands on the goal directly.
        if (!isShown()) break;
        position = CursorPoint{step.point.x, step.point.y};
        if (step.delay > 0) co_await clock_->wait(step.delay);
    }
    position = to;
    if (dwell && isShown()) co_await clock_->wait(0.15);
}

// A single press takes 0.15 s in all, a double one 0.36 s, as each of its two cycles has the
// longer pause after release.
Task<void> MorvaneCursorModel::press(bool twice) {
    for (int cycle = 0; cycle < (twice ? 2 : 1); ++cycle) {
        transitions.pressed = CursorAnimation::spring(0.12, 0.55);
        pressed = true;
        ripple();
        co_await clock_->wait(0.11);
        transitions.pressed = CursorAnimation::spring(0.2, 0.6);
        pressed = false;
        co_await clock_->wait(twice ? 0.07 : 0.04);
    }
}

void MorvaneCursorModel::ripple() {
    // The id lets each removal task erase its own ripple even when several share a point, as in a
    // double press.
    const UUID id = UUID::random();
    const CursorPoint at = position.peek();
    ripples.modify([&](std::vector<Ripple>& list) { list.push_back({id, at}); });
    auto remove = [](std::weak_ptr<MorvaneCursorModel> weak, std::shared_ptr<CursorClock> clock, UUID id) -> Task<void> {
        co_await clock->wait(0.6);
        if (auto model = weak.lock())
            model->ripples.modify([&](std::vector<Ripple>& list) {
                std::erase_if(list, [&](const Ripple& r) { return r.id == id; });
            });
    };
    // Spawned rather than awaited, so the ripple's 0.6 s does not hold up the press that made it.
    spawn(remove(weak_from_this(), clock_, id));
}

// Named keys get a symbol or short word; any other key is shown as it came.
std::string MorvaneCursorModel::label(const std::string& key) {
    if (key == "Enter") return "\u23CE Return";
    if (key == "Tab") return "\u21E5 Tab";
    if (key == "Escape") return "esc";
    if (key == "Backspace" || key == "Delete") return "\u232B";
    if (key == "ArrowUp") return "\u2191";
    if (key == "ArrowDown") return "\u2193";
    if (key == "ArrowLeft") return "\u2190";
    if (key == "ArrowRight") return "\u2192";
    if (key == " ") return "space";
    return key;
}

}  // namespace morvane
