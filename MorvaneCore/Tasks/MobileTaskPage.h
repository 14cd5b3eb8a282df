/*
 * Declares how a task state becomes the page's texts, tones, menu items and column width. The
 * functions are pure, so the caller passes the state and times again whenever they change; worked
 * is meant to feed pill.
 */
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Tasks/MobileTasks.h"

namespace morvane {

// What a task page's chrome says for each task state: title, pill, menu, placeholder, column.
namespace MobileTaskPage {
enum class Tone { violet, amber, green, grey, red };
std::string_view rawValue(Tone tone);

struct Pill {
    std::string text;
    Tone tone = Tone::violet;
    bool operator==(const Pill&) const = default;
};

enum class MenuItem { rename, chatHistory, sessionInfo, stop, closeTask };
// Kept by hand: a new item also needs its place here, in the size and in the switches of rawValue
// and title.
inline constexpr std::array<MenuItem, 5> allMenuItems{MenuItem::rename, MenuItem::chatHistory, MenuItem::sessionInfo, MenuItem::stop,
                                                      MenuItem::closeTask};
std::string_view rawValue(MenuItem item);
std::string_view title(MenuItem item);
std::optional<std::string> key(MenuItem item);

inline constexpr std::string_view untitled = "New task";
inline constexpr std::string_view emptyHeading = "What should Morvane do?";
inline constexpr double columnMaxWidth = 640;
inline constexpr double columnMargin = 24;

std::string title(std::string_view chatTitle, const MobileTasks::State& state);
std::optional<Pill> pill(const MobileTasks::State& state, std::optional<double> worked);
// "42s", "4m 5s", "1h 0m"; the seconds are floored and never below 0.
std::string elapsed(double seconds);
// None without a start; without an end it counts up to `now`.
std::optional<double> worked(std::optional<Date> started, std::optional<Date> ended, Date now);
std::vector<MenuItem> menu(const MobileTasks::State& state);
// Also true while the task waits for the user, not only while it works.
inline bool isRunning(const MobileTasks::State& state) { return state.isBusy(); }
double columnWidth(double available);
// True for the same state that makes the placeholder the empty heading.
inline bool centresComposer(const MobileTasks::State& state) { return state.kind == MobileTasks::State::Kind::empty; }
std::optional<std::string_view> placeholder(const MobileTasks::State& state);
}  // namespace MobileTaskPage

}  // namespace morvane
