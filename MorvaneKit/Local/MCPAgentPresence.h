#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneKit/Local/MCPInputPlan.h"
#include "MorvaneKit/Providers/JSONValue.h"

namespace morvane {

// What an outside agent's presence over a page shows: its activity sentence, the pill, the
// pointer's glides, scrolls towards an element and wheel steps. Pure rules; the caller draws,
// waits and sends the input.
namespace MCPAgentPresence {

inline constexpr double revealLimit = 1.2;
inline constexpr double dwell = 0.15;
inline constexpr double pillHold = 0.7;
inline constexpr std::size_t targetLimit = 32;

// How long an agent's presence stays shown after its last call; the raw value is in seconds.
enum class Linger { five = 5, ten = 10, thirty = 30, minute = 60 };
inline constexpr Linger standardLinger = Linger::ten;
inline constexpr Linger allLingers[] = {Linger::five, Linger::ten, Linger::thirty, Linger::minute};
double seconds(Linger linger);
std::string title(Linger linger);
// Only 5, 10, 30 and 60 make a choice.
std::optional<Linger> lingerFromRaw(std::int64_t raw);
// A stored number of seconds; anything else reads as the standard ten.
Linger lingerSaved(std::optional<std::int64_t> saved);

enum class PillLook { full, face };

std::string activity(std::string_view agent, std::string_view tool, const JSONValue::Object& arguments,
                     std::optional<std::string_view> target, std::optional<std::string_view> site);
// The label cleaned, at most 32 characters, in curly quotes; nothing when nothing printable is left.
std::optional<std::string> quote(std::string_view label);
// "⇧⌘Enter" for Enter with "Meta+Shift"; nothing when the key cannot be shown.
std::optional<std::string> keys(std::string_view key, std::optional<std::string_view> modifiers);
// The lower-case host without a leading "www." of an http(s) address.
std::optional<std::string> site(std::string_view address);
PillLook pillLook(bool tabWatched, bool opened);
double pillWait(double shownFor);
bool isTakeOverKey(std::uint16_t keyCode, std::optional<std::string_view> characters, bool command, bool shift,
                   bool option, bool control);

// Longer for longer distances, from 0.3 to 0.6 seconds.
double glideDuration(double distance);
std::vector<MCPInputPlan::Move> watchedGlide(MCPInputPlan::Point from, MCPInputPlan::Point to, double variation);

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
};
struct Vector {
    double x = 0, y = 0;
    bool operator==(const Vector&) const = default;
};
// Which way the view must scroll to show the element; nothing when it is in view.
std::optional<Vector> revealDirection(Rect element, Vector viewport);
struct Wheel {
    int steps = 1;
    double gap = 0;
    bool operator==(const Wheel&) const = default;
};
Wheel wheel(std::int64_t dx, std::int64_t dy, bool watched);
Vector gaze(double dx, double dy, double reach);

}  // namespace MCPAgentPresence

}  // namespace morvane
