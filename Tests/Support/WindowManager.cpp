#include "Tests/Support/WindowManager.h"
#include "Tests/Support/MainLoopWait.h"

#include <iostream>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sstream>

// Xlib last: its macros clash with the C++ headers above it.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/Xutil.h>

namespace morvane::test {

namespace {
Display* asDisplay(void* display) { return static_cast<Display*>(display); }

// Requests about a window that has just gone fail with an X error, and Xlib's default handler
// would end the test program for it: while one lives, such errors are let pass.
class ErrorsIgnored {
public:
    explicit ErrorsIgnored(Display* display) : display_(display), before_(XSetErrorHandler(+[](Display*, XErrorEvent*) { return 0; })) {}
    ~ErrorsIgnored() {
        XSync(display_, False);
        XSetErrorHandler(before_);
    }

private:
    Display* display_;
    int (*before_)(Display*, XErrorEvent*);
};
}  // namespace

bool sendCloseButton(unsigned long xid, const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    bool sent = XSendEvent(display, xid, False, NoEventMask, &event) != 0;
    XCloseDisplay(display);
    return sent;
}

DisplayFocus::DisplayFocus(const char* displayName) : display_(XOpenDisplay(displayName)) {}

DisplayFocus::~DisplayFocus() {
    if (display_) XCloseDisplay(asDisplay(display_));
}

unsigned long DisplayFocus::holder() {
    if (!display_) return 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(asDisplay(display_), &focus, &revert);
    return focus;
}

bool DisplayFocus::give(unsigned long xid) {
    if (!display_) return false;
    ErrorsIgnored quiet(asDisplay(display_));
    XSetInputFocus(asDisplay(display_), xid, RevertToParent, CurrentTime);
    return true;
}

void DisplayFocus::watch(unsigned long xid) {
    if (!display_) return;
    Display* display = asDisplay(display_);
    ErrorsIgnored quiet(display);
    if (input_ < 0) {
        int firstEvent = 0, firstError = 0, major = 2, minor = 0;
        if (XQueryExtension(display, "XInputExtension", &input_, &firstEvent, &firstError) && XIQueryVersion(display, &major, &minor) == Success) {
            // Raw key events come for every key the server takes, wherever the focus is.
            unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
            XISetMask(bits, XI_RawKeyPress);
            XISetMask(bits, XI_RawKeyRelease);
            XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
            XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
        } else {
            input_ = 0;
        }
    }
    if (watched_ && watched_ != xid) XSelectInput(display, watched_, NoEventMask);
    watched_ = xid;
    XSelectInput(display, xid, FocusChangeMask);
    // What came before the watch began is not counted.
    XSync(display, True);
    lost_ = false;
    away_ = holder() != xid;
}

bool DisplayFocus::keysLost() {
    if (!display_ || !watched_) return false;
    Display* display = asDisplay(display_);
    // The round trip brings every event the server made before it, in the order it made them.
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == GenericEvent && event.xcookie.extension == input_) {
            if (XGetEventData(display, &event.xcookie)) {
                // A release may follow its press away on its own: the press's answer closed the window.
                if (away_ && event.xcookie.evtype == XI_RawKeyPress) lost_ = true;
                XFreeEventData(display, &event.xcookie);
            }
        } else if (event.type == FocusOut && event.xfocus.window == watched_) {
            // NotifyInferior: the focus went to a window inside this one; NotifyGrab: a keyboard
            // grab began, which sends the keys to the grabbing program's own window.
            if (event.xfocus.detail != NotifyInferior && event.xfocus.mode != NotifyGrab) away_ = true;
        } else if (event.type == FocusIn && event.xfocus.window == watched_) {
            if (event.xfocus.mode != NotifyUngrab) away_ = false;
        }
    }
    // Without raw key events, any time away may have cost keys.
    if (input_ == 0 && away_) lost_ = true;
    return lost_;
}

std::string DisplayFocus::describe(unsigned long xid) {
    if (!display_) return "no display";
    if (!xid) xid = holder();
    std::ostringstream out;
    if (xid == None) return "no window";
    if (xid == PointerRoot) return "the window under the pointer";
    out << "window " << xid;
    Display* display = asDisplay(display_);
    ErrorsIgnored quiet(display);
    char* name = nullptr;
    if (XFetchName(display, xid, &name) && name) {
        out << " \"" << name << "\"";
        XFree(name);
    }
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True), type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (pidAtom != None &&
        XGetWindowProperty(display, xid, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success && data) {
        if (count == 1 && format == 32) out << " of process " << *reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return out.str();
}

FocusThief::FocusThief(unsigned long victim, int keys) : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    Display* display = asDisplay(display_);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = StructureNotifyMask;
    window_ = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 40, 40, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWEventMask, &attributes);
    XStoreName(display, window_, "Focus thief");
    XMapWindow(display, window_);
    XEvent event;
    do XWindowEvent(display, window_, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    // The program asks for its keys through the input extension, and the server then gives them
    // to the clients that asked that way alone.
    int opcode = 0, firstEvent = 0, firstError = 0, major = 2, minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError) || XIQueryVersion(display, &major, &minor) != Success)
        return;
    {
        ErrorsIgnored quiet(display);
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_KeyPress);
        XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
        XISelectEvents(display, victim, &mask, 1);
    }
    ready_ = true;
    thread_ = std::thread([this, victim, keys] {
        Display* display = asDisplay(display_);
        int seen = 0;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        while (!stop_) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != GenericEvent || !XGetEventData(display, &event.xcookie)) continue;
                const bool pressed = event.xcookie.evtype == XI_KeyPress && static_cast<XIDeviceEvent*>(event.xcookie.data)->event == victim;
                XFreeEventData(display, &event.xcookie);
                if (pressed && ++seen == keys) {
                    XSetInputFocus(display, window_, RevertToParent, CurrentTime);
                    XSync(display, False);
                    took_ = true;
                }
            }
            poll(&fd, 1, 50);
        }
    });
}

FocusThief::~FocusThief() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(asDisplay(display_));
}

bool holdFocus(DisplayFocus& focus, unsigned long window, std::chrono::milliseconds timeout) {
    if (!focus.connected() || !window) return false;
    std::chrono::steady_clock::time_point given;
    return runUntil(
        [&] {
            if (focus.holder() == window) return true;
            // Given again now and then: the server refuses it while the window is not yet viewable.
            if (const auto now = std::chrono::steady_clock::now(); now - given > std::chrono::seconds(1)) {
                focus.give(window);
                given = now;
            }
            return false;
        },
        timeout);
}

std::optional<std::string> xdotoolText(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"xdotool"};
    for (auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    // A search looks at every window on the display, and one that goes while it does (a tooltip, a
    // popover, another program's window) ends xdotool with an X error before it has sent anything:
    // that run is made again. Any other failure is the answer, and keys sent without a search go
    // once, since a failure midway may follow some that arrived.
    const int attempts = !args.empty() && args[0] == "search" ? 20 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        GError* error = nullptr;
        GSubprocess* tool = g_subprocess_newv(argv.data(), GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE), &error);
        if (!tool) {
            g_error_free(error);
            return std::nullopt;
        }
        char* out = nullptr;
        char* err = nullptr;
        const bool ran = g_subprocess_communicate_utf8(tool, nullptr, nullptr, &out, &err, nullptr);
        const bool ok = ran && g_subprocess_get_if_exited(tool) && g_subprocess_get_exit_status(tool) == 0;
        std::string text = out ? out : "", problems = err ? err : "";
        g_free(out);
        g_free(err);
        g_object_unref(tool);
        if (ok) return text;
        if (problems.find("X Error of failed request") == std::string::npos) {
            std::cerr << problems;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool xdotool(std::vector<std::string> args) { return xdotoolText(args).has_value(); }

KeysSent sendKeysToWindow(unsigned long window, const std::vector<std::string>& keys) {
    DisplayFocus focus;
    if (!holdFocus(focus, window)) {
        ADD_FAILURE() << "the window " << window << " never held the display's focus: " << focus.describe() << " does";
        return KeysSent::failed;
    }
    focus.watch(window);
    // xdotool's keys go to the focus window, and it ends only once the server has taken them.
    if (!xdotool(keys)) {
        ADD_FAILURE() << "xdotool could not send the keys";
        return KeysSent::failed;
    }
    // A key's own answer may take the focus (a dialog it opens, a window it closes): only a key
    // taken while the focus was away went elsewhere.
    return focus.keysLost() ? KeysSent::focusLeft : KeysSent::whole;
}
}  // namespace morvane::test
