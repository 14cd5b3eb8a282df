/*
 * Turns the engine's exclusive access codes into notices and picks the toast text, if there is
 * one. A code from 0 to 6 is cast straight to the enum, so the enum's order must match the codes.
 * Little windows get no fullscreen toast, but still get the one for a hidden pointer.
 */
#include "MorvaneCore/PageWindow/ExclusiveAccessNotice.h"

namespace morvane {

namespace ExclusiveAccess {

std::optional<ExclusiveAccessNotice> notice(long long code) {
    if (code < 0 || code > 6) return std::nullopt;
    return static_cast<ExclusiveAccessNotice>(code);
}

std::optional<Toast> toast(ExclusiveAccessNotice notice, bool inLittleWindow) {
    switch (notice) {
        case ExclusiveAccessNotice::fullscreenPointerLock:
        case ExclusiveAccessNotice::pointerLock: return Toast::pointerHidden;
        case ExclusiveAccessNotice::fullscreen:
        case ExclusiveAccessNotice::keyboardLock: return inLittleWindow ? std::nullopt : std::optional(Toast::exitFullscreen);
        default: return std::nullopt;
    }
}

std::string_view text(Toast toast) {
    // Linux keyboards label the key "Esc"; the key glyph is another platform's.
    return toast == Toast::exitFullscreen ? "To exit full screen, press Esc." : "Your cursor is hidden. Press 'esc' to show cursor.";
}

}  // namespace ExclusiveAccess

std::optional<ExclusiveAccess::Toast> ExclusiveAccessNotices::update(ExclusiveAccessNotice notice, bool force, bool inLittleWindow) {
    const bool same = notice == current;
    current = notice;
    if (same && !force) return std::nullopt;
    return ExclusiveAccess::toast(notice, inLittleWindow);
}

KeyboardLockEscape::Outcome KeyboardLockEscape::press(double at, double offerTime) {
    // An offer made at 10 with an offerTime of 3 lets a press at 12 exit, while one at 14 starts a
    // new offer. A press timed before the offer also starts anew.
    if (offeredAt_ && *offeredAt_ <= at && at - *offeredAt_ <= offerTime) {
        offeredAt_.reset();
        return Outcome::exitFullscreen;
    }
    offeredAt_ = at;
    return Outcome::offerAgain;
}

}  // namespace morvane
