#pragma once
#include <cstddef>
#include <functional>

namespace morvane {

// Whether a closing page's web view may go now, must first leave fullscreen, or must wait for
// a fullscreen transition to end, so the view is never torn away in the middle of one.
struct WebKitFullscreenClose {
    // The web view's fullscreen state, as the engine reports it.
    enum class State { out, entering, inFullscreen, exiting };
    enum class Decision { removeNow, leave, wait };

    // The longest a close waits on the page's fullscreen, in seconds.
    static constexpr double longestWait = 5;

    constexpr explicit WebKitFullscreenClose(State state) : decision(decide(state)) {}
    static constexpr Decision decide(State state) {
        switch (state) {
        case State::out: return Decision::removeNow;
        case State::inFullscreen: return Decision::leave;
        case State::entering:
        case State::exiting: return Decision::wait;  // never asked to leave while still entering
        }
        return Decision::removeNow;
    }

    Decision decision;
    bool operator==(const WebKitFullscreenClose&) const = default;
};

}  // namespace morvane

template <>
struct std::hash<morvane::WebKitFullscreenClose> {
    std::size_t operator()(const morvane::WebKitFullscreenClose& value) const noexcept {
        return static_cast<std::size_t>(value.decision);
    }
};
