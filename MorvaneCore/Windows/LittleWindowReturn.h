#pragma once
#include <cstdint>
#include <optional>

#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// A little window opened over another program returns to it when closed. Programs are known by
// their process id; "qor" is the browser's own process.

// Which program was in front, so that a little window opening can name the one to return to.
class FrontmostAppHistory {
public:
    static constexpr double linkGrace = 1;  // s after the browser comes forward

    explicit FrontmostAppHistory(std::optional<std::int32_t> frontmost = std::nullopt) : lastOther_(frontmost) {}
    void activated(std::int32_t pid, bool isQor, Date at);
    std::optional<std::int32_t> returnApp(Date at) const;

    const std::optional<std::int32_t>& lastOther() const { return lastOther_; }
    const std::optional<std::int32_t>& beforeQor() const { return beforeQor_; }
    const std::optional<Date>& qorFrontSince() const { return qorFrontSince_; }
    bool operator==(const FrontmostAppHistory&) const = default;

private:
    std::optional<std::int32_t> lastOther_;
    std::optional<std::int32_t> beforeQor_;
    std::optional<Date> qorFrontSince_;
};

// Kept per little window: the program to return to, forgotten once the user works in the
// browser's other windows.
class LittleWindowReturn {
public:
    explicit LittleWindowReturn(std::optional<std::int32_t> app = std::nullopt) : app_(app) {}

    void littleWindowBecameKey() { hadKeyboard_ = true; }
    void otherWindowBecameKey(bool whileComingForward) {
        if (hadKeyboard_ && !whileComingForward) app_.reset();
    }
    void qorCameForward(std::optional<std::int32_t> from) {
        if (app_) app_ = from;
    }
    // The program to activate after the close; never together with nextTakesKeyboard.
    std::optional<std::int32_t> target(bool closingKeyWindow, bool qorActive, bool movedToTab, bool littleWindowsLeft) const {
        if (closingKeyWindow && qorActive && !movedToTab && !littleWindowsLeft) return app_;
        return std::nullopt;
    }
    static bool canTakeKeyboard(bool isPeek, bool visible, bool miniaturized, bool onActiveSpace) {
        return visible && onActiveSpace && !isPeek && !miniaturized;
    }
    static bool nextTakesKeyboard(bool closingKeyWindow, bool qorActive, bool movedToTab, bool littleWindowsLeft) {
        return closingKeyWindow && qorActive && littleWindowsLeft && !movedToTab;
    }

    const std::optional<std::int32_t>& app() const { return app_; }
    bool hadKeyboard() const { return hadKeyboard_; }
    bool operator==(const LittleWindowReturn&) const = default;

private:
    std::optional<std::int32_t> app_;
    bool hadKeyboard_ = false;
};

// The facts at the moment a little window closes: a click into it while the browser is
// frontmost counts as activity in it.
struct LittleWindowClose {
    bool closingKeyWindow = false;
    bool qorActive = false;

    static LittleWindowClose make(bool keyIsThisWindow, bool qorActive, bool qorFrontmost, bool clickedInWindow) {
        return {keyIsThisWindow || (qorFrontmost && clickedInWindow && !qorActive), qorActive || (qorFrontmost && clickedInWindow)};
    }
    bool operator==(const LittleWindowClose&) const = default;
};

// A short hold on the keyboard, over when the browser stops being active or after 2 s.
struct KeyboardHold {
    static constexpr double limit = 2;
    Date since;

    bool releases(bool qorResigned, Date at) const;
    bool operator==(const KeyboardHold&) const = default;
};

}  // namespace morvane
