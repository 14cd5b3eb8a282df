#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"

namespace morvane {

// A Chromium page's permission request (an origin and a bit set of kinds): the sheet's texts, and
// the trace lines that follow it. Bits: 0x1 camera, 0x2 microphone, 0x4 location,
// 0x8 notifications, 0x10 any other; the rest name one permission each.
namespace PermissionPrompt {
struct Request {
    std::uint64_t kind;
    std::string_view wants;
};
const std::vector<Request>& requests();
std::string question(std::string_view origin, std::uint64_t kinds);
std::string message(std::string_view origin, std::uint64_t kinds);
// The origin as shown: host[:port], else the text without one trailing "/".
std::string host(std::string_view origin);
std::string symbol(std::uint64_t kinds);
}  // namespace PermissionPrompt

namespace PermissionAsk {
enum class DeviceAccess { allowed, denied, restricted, notAsked };
enum class Outcome { allowed, blocked, withdrawn, tabGone };

inline bool waits(bool tabShown, bool sheetUp) { return !tabShown || sheetUp; }
inline bool stepsAside(bool tabShown) { return !tabShown; }
std::string kindNames(std::uint64_t kinds);
std::string requestLine(std::string_view origin, std::uint64_t kinds, const std::optional<std::string>& tab, bool shown,
                        bool waits, std::optional<DeviceAccess> camera, std::optional<DeviceAccess> microphone);
std::string shownLine(std::string_view origin, std::uint64_t kinds);
std::string asideLine(std::string_view origin, std::uint64_t kinds);
std::string outcomeLine(std::string_view origin, std::uint64_t kinds, Outcome outcome);
}  // namespace PermissionAsk

// The engine's audio service across a sleep of the computer.
namespace AudioServiceWake {
std::string sleepLine(std::optional<std::int32_t> pid);
std::string line(std::optional<std::int32_t> beforeSleep, std::optional<std::int32_t> now);
}  // namespace AudioServiceWake

template <>
struct RawNames<PermissionAsk::DeviceAccess> {
    static constexpr std::array<std::string_view, 4> names{"allowed", "denied", "restricted", "not asked yet"};
};
template <>
struct RawNames<PermissionAsk::Outcome> {
    static constexpr std::array<std::string_view, 4> names{"allowed", "blocked", "withdrawn by the page", "dropped, its tab closed"};
};

}  // namespace morvane
