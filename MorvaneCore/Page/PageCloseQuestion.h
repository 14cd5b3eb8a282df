#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// One close of one Chromium page, from the request through its leave question to its end.
struct PageCloseQuestion {
    enum class State { waiting, asking, leaving, stayed, closed, forced };
    enum class Effect { none, stay, finish, force };

    struct DialogOpened {
        std::string type;
        bool operator==(const DialogOpened&) const = default;
    };
    struct DialogClosed {
        bool accepted = false;
        bool operator==(const DialogClosed&) const = default;
    };
    struct PageClosed {
        bool operator==(const PageClosed&) const = default;
    };
    struct Failed {
        bool operator==(const Failed&) const = default;
    };
    struct TimedOut {
        bool operator==(const TimedOut&) const = default;
    };
    using Event = std::variant<DialogOpened, DialogClosed, PageClosed, Failed, TimedOut>;

    static constexpr double answerTimeout = 3;
    static constexpr double leaveTimeout = 5;

    State state = State::waiting;
    bool operator==(const PageCloseQuestion&) const = default;

    bool isOpen() const { return state == State::waiting || state == State::asking || state == State::leaving; }
    // Seconds the current state may last before the caller hands in `TimedOut`.
    std::optional<double> timeout() const;
    Effect handle(const Event& event);
    // Only the two dialog events give one; bad parameters give their defaults, never a failure.
    static std::optional<Event> event(std::string_view method, std::string_view params);
};

namespace PeekCloseQuestion {

inline constexpr double returnDot = 4;

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

inline bool asks(bool hasPage, bool hasBrowser, bool parked) { return hasPage && hasBrowser && !parked; }
// The small square the peek's return is drawn from: at the pointer when it lies in `area`, else its middle.
Rect returnSource(std::optional<Point> pointer, const Rect& area);

}  // namespace PeekCloseQuestion

namespace TabCloseQuestion {

// The pages to ask before the tab closes.
std::vector<UUID> pages(const UUID& tab, bool pinned, bool unloads, const std::vector<UUID>& panes, const std::function<bool(const UUID&)>& loaded);

}  // namespace TabCloseQuestion

}  // namespace morvane
