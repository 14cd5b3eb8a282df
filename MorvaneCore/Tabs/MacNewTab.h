#pragma once
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "MorvaneCore/Tabs/MacCommandBar.h"

namespace morvane {

// The new tab page's rules: its input modes, its starters, when it shows and where text goes.
namespace MacNewTab {

enum class Mode { automatic, search, agent };
inline constexpr std::array<Mode, 3> allModes{Mode::automatic, Mode::search, Mode::agent};
std::string_view rawValue(Mode mode);  // "Auto", "Search", "Agent"
std::optional<Mode> modeFromRaw(std::string_view raw);  // case-sensitive
std::string_view symbol(Mode mode);

extern const std::array<std::string_view, 3> starters;

bool shows(const std::optional<MacTab>& tab);
bool asksAgent(std::string_view text, Mode mode);
MacCommandBar::Action action(std::string_view text, Mode mode, bool hasSelectedTab, const MobileSearch& engine);
// The date line: weekday, day and month in the locale's own order, then " · " and the space.
std::string subtitle(std::chrono::system_clock::time_point date, std::string_view space, std::string_view locale);

}  // namespace MacNewTab

}  // namespace morvane
