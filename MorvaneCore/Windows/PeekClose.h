#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Style/RGB.h"
#include "MorvaneCore/Windows/PeekControls.h"

namespace morvane {

// How the user tried to close a peek.
struct PeekCloseAttempt {
    enum class Kind { escape, closeButton, background, closeShortcut, swipe };
    Kind kind = Kind::closeButton;
    bool prefersConfirmation = false;  // escape: the peek asks for a second Escape
    static PeekCloseAttempt escape(bool prefersConfirmation) { return {Kind::escape, prefersConfirmation}; }
    static PeekCloseAttempt of(Kind kind) { return {kind, false}; }
    bool operator==(const PeekCloseAttempt&) const = default;
};

// The confirmation pending before a peek closes: a second Escape, or hanging up a page that
// uses the camera or microphone. While pending the close button is a "Confirm" pill.
enum class PeekCloseHold { escape, mediaInput };

namespace PeekCloseHolds {
inline double timeout(PeekCloseHold h) { return h == PeekCloseHold::escape ? 1 : 10; }
inline std::string_view symbol(PeekCloseHold h) { return h == PeekCloseHold::escape ? "xmark" : "phone.down.fill"; }
inline std::string_view help(PeekCloseHold h) { return h == PeekCloseHold::escape ? "Close" : "Hang up"; }

inline constexpr std::string_view text = "Confirm";
inline constexpr RGB fill{0.961, 0.216, 0.078}, ink{1, 1, 1};
inline constexpr double textSize = 13, padding = 8, spacing = 4;
inline constexpr PeekControlLook::Spring spring{0.25, 0.8};

// The confirmation to show after this attempt; none: the attempt closes the peek.
std::optional<PeekCloseHold> after(const PeekCloseAttempt& attempt, std::optional<PeekCloseHold> holding, bool capturingMedia);
inline double pillWidth(double textWidth, Size button) { return textWidth + button.width + spacing; }
inline double textMinX(Size button) { return button.width - padding + spacing; }
}  // namespace PeekCloseHolds

// An Escape press goes to the page first; it counts for the peek when the page leaves it, at
// once when a confirmation is pending, or when a second press follows.
class PeekEscapePresses {
public:
    static constexpr double answerTime = 0.5;
    static constexpr std::uint16_t escapeKeyCode = 53;

    // Escape without Shift, Control, Option or Command; other flags do not matter.
    static bool isEscape(std::uint16_t keyCode, std::uint64_t modifiers) { return keyCode == escapeKeyCode && (modifiers & 0x1E0000) == 0; }

    // Before the page gets the press; true: it counts for the peek at once.
    bool beforePage(double at, std::optional<PeekCloseHold> holding, bool isRepeat);
    void pageLeft() { waiting_.reset(); }
    // The page's answer for the press made at `pressedAt`; true: it now counts for the peek.
    bool pageKept(double pressedAt, std::optional<PeekCloseHold> holding);
    std::optional<double> waiting() const { return waiting_; }
    bool operator==(const PeekEscapePresses&) const = default;

private:
    std::optional<double> waiting_;
};

// The dimmed backdrop behind a peek belongs to at most one peek; an ended peek never gets it back.
class PeekVeil {
public:
    bool isOn() const { return owner_.has_value(); }
    const std::optional<UUID>& owner() const { return owner_; }
    bool show(UUID id);
    bool hide(UUID id);
    bool end(UUID id);
    bool operator==(const PeekVeil&) const = default;

private:
    std::optional<UUID> owner_;
    std::set<UUID> ended_;
};

}  // namespace morvane
