#include "MorvaneCore/Windows/PeekClose.h"

namespace morvane {

std::optional<PeekCloseHold> PeekCloseHolds::after(const PeekCloseAttempt& attempt, std::optional<PeekCloseHold> holding, bool capturingMedia) {
    using Kind = PeekCloseAttempt::Kind;
    if (!holding) {
        if (attempt.kind == Kind::escape) return attempt.prefersConfirmation ? std::optional(PeekCloseHold::escape) : std::nullopt;
        return capturingMedia ? std::optional(PeekCloseHold::mediaInput) : std::nullopt;
    }
    // A swipe or a click beside the card does not hang up a call by itself.
    if (attempt.kind == Kind::swipe || attempt.kind == Kind::background)
        return *holding == PeekCloseHold::mediaInput ? holding : std::nullopt;
    return std::nullopt;
}

bool PeekEscapePresses::beforePage(double at, std::optional<PeekCloseHold> holding, bool isRepeat) {
    if (isRepeat) return false;
    if (holding || waiting_) {
        waiting_.reset();
        return true;
    }
    waiting_ = at;
    return false;
}

bool PeekEscapePresses::pageKept(double pressedAt, std::optional<PeekCloseHold> holding) {
    if (!waiting_ || *waiting_ != pressedAt) return false;
    waiting_.reset();
    return !holding;
}

bool PeekVeil::show(UUID id) {
    if (ended_.contains(id) || owner_ == id) return false;
    owner_ = id;
    return true;
}

bool PeekVeil::hide(UUID id) {
    if (owner_ != id) return false;
    owner_.reset();
    return true;
}

bool PeekVeil::end(UUID id) {
    ended_.insert(id);
    return hide(id);
}

}  // namespace morvane
