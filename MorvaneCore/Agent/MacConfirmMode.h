#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace morvane {

// Whether the agent asks before a consequential step on a page, or goes ahead where it may.
enum class MacConfirmMode { askFirst, skip };

namespace MacConfirmModes {
inline constexpr std::array<MacConfirmMode, 2> allCases{MacConfirmMode::askFirst, MacConfirmMode::skip};
}

std::string_view rawValue(MacConfirmMode mode);
std::optional<MacConfirmMode> macConfirmModeFromRaw(std::string_view raw);  // case-sensitive
std::string_view label(MacConfirmMode mode);
std::string_view pill(MacConfirmMode mode);
std::string_view help(MacConfirmMode mode);
std::string_view symbol(MacConfirmMode mode);
// Whether a request is shown: always when asking first, else only for kinds asked every time.
bool asks(MacConfirmMode mode, bool everyTime);

}  // namespace morvane
