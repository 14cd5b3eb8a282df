#pragma once
#include <optional>
#include <string_view>

namespace morvane {

// What a page holds exclusively (the screen, the pointer, the keyboard), as the engine's code 0 to 6.
enum class ExclusiveAccessNotice { none, fullscreen, fullscreenPointerLock, pointerLock, keyboardLock, browserFullscreen, extensionFullscreen };

namespace ExclusiveAccess {

enum class Toast { exitFullscreen, pointerHidden };

std::optional<ExclusiveAccessNotice> notice(long long code);
std::optional<Toast> toast(ExclusiveAccessNotice notice, bool inLittleWindow);
std::string_view text(Toast toast);

}  // namespace ExclusiveAccess

// One window's or page's last notice: a toast shows only when the state changes, or when forced.
struct ExclusiveAccessNotices {
    ExclusiveAccessNotice current = ExclusiveAccessNotice::none;
    bool operator==(const ExclusiveAccessNotices&) const = default;
    std::optional<ExclusiveAccess::Toast> update(ExclusiveAccessNotice notice, bool force, bool inLittleWindow);
};

// Under keyboard lock Escape leaves fullscreen only when pressed twice within the offer's time.
class KeyboardLockEscape {
public:
    enum class Outcome { offerAgain, exitFullscreen };
    static constexpr std::string_view againKeys = "Esc";
    static constexpr std::string_view againText = "again to exit fullscreen";

    // `at` and `offerTime` in seconds on one clock.
    Outcome press(double at, double offerTime);
    void reset() { offeredAt_.reset(); }
    bool operator==(const KeyboardLockEscape&) const = default;

private:
    std::optional<double> offeredAt_;
};

}  // namespace morvane
