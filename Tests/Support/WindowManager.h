#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace morvane::test {

// Sends the X window what a window manager sends when the user clicks its close button (a
// WM_DELETE_WINDOW client message), over a connection of its own to the display (the default
// one when null). True once sent.
bool sendCloseButton(unsigned long xid, const char* display = nullptr);

// Which window holds the display's input focus, the window the keys typed now go to, over a
// connection of its own (to the default display when null). No window manager runs under the
// tests, so any program that shows a window may take the focus from another.
class DisplayFocus {
public:
    explicit DisplayFocus(const char* display = nullptr);
    ~DisplayFocus();
    DisplayFocus(const DisplayFocus&) = delete;
    DisplayFocus& operator=(const DisplayFocus&) = delete;
    bool connected() const { return display_ != nullptr; }
    // The focus window as the server has it once every request made before this one is done
    // (0 when none).
    unsigned long holder();
    // Sets the focus on the window, as a window manager does when its window is clicked.
    bool give(unsigned long xid);
    // From now on, follows the keys the server takes and the focus leaving the window and
    // coming back to it.
    void watch(unsigned long xid);
    // Whether a key pressed since watch() found the focus away from the watched window
    // (a key taken before the focus left reached it). A grab that only borrows the keys, as a
    // menu's, is not counted: they still reach its program. The server is asked afresh.
    bool keysLost();
    // The window's id, name and process, for a message; the holder's when none is given.
    std::string describe(unsigned long xid = 0);

private:
    void* display_ = nullptr;
    int input_ = -1;  // the input extension's opcode
    unsigned long watched_ = 0;
    bool away_ = false, lost_ = false;
};

// Gives the window the display's input focus and waits until the server says it holds it; false
// when it never does.
bool holdFocus(DisplayFocus& focus, unsigned long window,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Runs xdotool with the arguments; true when it succeeds.
bool xdotool(std::vector<std::string> args);
// What xdotool printed, or nothing when it failed.
std::optional<std::string> xdotoolText(const std::vector<std::string>& args);

// How keys sent to a window went: all of them to it, not all (the server took some while the
// focus was away from it), or not at all (no window, no focus, xdotool failed).
enum class KeysSent { whole, focusLeft, failed };
// Sends the keys (xdotool's "key" or "type" commands) to the window once it holds the display's
// focus; a failure says why. A key that went elsewhere never reached the window, so only then
// may it be pressed again.
KeysSent sendKeysToWindow(unsigned long window, const std::vector<std::string>& keys);

// Another program's window that takes the display's focus once the watched window has had
// `keys` key presses, the way a window opened by some other program at that moment would.
class FocusThief {
public:
    FocusThief(unsigned long victim, int keys);
    ~FocusThief();
    FocusThief(const FocusThief&) = delete;
    FocusThief& operator=(const FocusThief&) = delete;
    bool ready() const { return ready_; }
    // Whether it has taken the focus.
    bool took() const { return took_; }
    unsigned long window() const { return window_; }

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false}, took_{false};
    bool ready_ = false;
};

}  // namespace morvane::test
