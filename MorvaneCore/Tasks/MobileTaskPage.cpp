/*
 * Turns a task's state into the words and choices its page shows. The functions keep nothing
 * between calls: each derives its answer from its arguments, mostly by switching on the state's
 * kind. Time passes through in two steps, as worked gives the seconds and pill has elapsed write
 * them out.
 */
#include "MorvaneCore/Tasks/MobileTaskPage.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/PlatformWords.h"

namespace morvane::MobileTaskPage {

using K = MobileTasks::State::Kind;

std::string_view rawValue(Tone tone) {
    switch (tone) {
    case Tone::violet: return "violet";
    case Tone::amber: return "amber";
    case Tone::green: return "green";
    case Tone::grey: return "grey";
    case Tone::red: return "red";
    }
    // Reached only when the value is none of the named tones; violet is also the default tone of a
    // Pill.
    return "violet";
}

std::string_view rawValue(MenuItem item) {
    switch (item) {
    case MenuItem::rename: return "rename";
    case MenuItem::chatHistory: return "chatHistory";
    case MenuItem::sessionInfo: return "sessionInfo";
    case MenuItem::stop: return "stop";
    case MenuItem::closeTask: return "closeTask";
    }
    return "rename";
}

std::string_view title(MenuItem item) {
    switch (item) {
    case MenuItem::rename: return "Rename";
    case MenuItem::chatHistory: return "Chat history";
    case MenuItem::sessionInfo: return "Session info";
    case MenuItem::stop: return "Stop";
    case MenuItem::closeTask: return "Close task";
    }
    return "";
}

std::optional<std::string> key(MenuItem item) {
    // Only these two items have a shortcut; PlatformWords supplies the chord's text, so just the
    // letter is fixed here.
    if (item == MenuItem::chatHistory) return PlatformWords::chord("Y");
    if (item == MenuItem::sessionInfo) return PlatformWords::chord("I");
    return std::nullopt;
}

std::string title(std::string_view chatTitle, const MobileTasks::State& state) {
    std::string trimmed = Text::trimmingWhitespaceAndNewlines(chatTitle);
    // An empty task is untitled even when its chat already carries a title.
    if (state.kind == K::empty || trimmed.empty()) return std::string(untitled);
    return trimmed;
}

std::optional<Pill> pill(const MobileTasks::State& state, std::optional<double> worked) {
    // The time is written only for working and done; the other pills drop it even when it was
    // passed in.
    std::string suffix = worked ? " · " + elapsed(*worked) : "";
    switch (state.kind) {
    case K::empty: return std::nullopt;
    case K::working: return Pill{"Working" + suffix, Tone::violet};
    case K::done: return Pill{"Done" + suffix, Tone::green};
    case K::stopped: return Pill{"Stopped", Tone::grey};
    case K::couldNotGoOn: return Pill{"Couldn't go on", Tone::red};
    case K::needsYou: return Pill{"Needs you", Tone::amber};
    }
    return std::nullopt;
}

std::string elapsed(double seconds) {
    double floored = std::isfinite(seconds) ? std::floor(seconds) : 0;
    // Infinity and NaN have become 0 by now, and the cap keeps the cast within the range of long
    // long.
    long long s = floored > 0 ? (long long)std::min(floored, 9.0e15) : 0;
    if (s <= 59) return fmt::format("{}s", s);
    if (s < 3600) return fmt::format("{}m {}s", s / 60, s % 60);
    // From an hour on the seconds are dropped: 3725 gives "1h 2m".
    return fmt::format("{}h {}m", s / 3600, (s % 3600) / 60);
}

std::optional<double> worked(std::optional<Date> started, std::optional<Date> ended, Date now) {
    if (!started) return std::nullopt;
    double seconds = std::chrono::duration<double>(ended.value_or(now) - *started).count();
    // An end, or a now, that lies before the start counts as no time at all.
    return std::max(seconds, 0.0);
}

std::vector<MenuItem> menu(const MobileTasks::State& state) {
    using M = MenuItem;
    switch (state.kind) {
    case K::empty: return {M::chatHistory, M::closeTask};
    case K::working:
    // Stop is offered only for the two busy kinds, and closing is offered in every state.
    case K::needsYou: return {M::rename, M::chatHistory, M::sessionInfo, M::stop, M::closeTask};
    default: return {M::rename, M::chatHistory, M::sessionInfo, M::closeTask};
    }
}

// The margin is taken off both sides before the limits apply: 400 gives 352, 800 gives 640 and 30
// gives 0 instead of a negative width.
double columnWidth(double available) { return std::clamp(available - 2 * columnMargin, 0.0, columnMaxWidth); }

std::optional<std::string_view> placeholder(const MobileTasks::State& state) {
    switch (state.kind) {
    case K::done:
    case K::stopped:
    case K::couldNotGoOn: return "Ask a follow-up";
    case K::empty: return emptyHeading;
    // While the task works or waits for the user there is no placeholder.
    default: return std::nullopt;
    }
}

}  // namespace morvane::MobileTaskPage
