#pragma once
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

// The tablet's menu item that hands selected text to the agent.
namespace MobilePadSelectionMenu {

inline constexpr std::string_view askTitle = "Ask Morvane";
inline constexpr std::string_view askSymbol = "sparkle";

inline std::string attachment(std::string_view selection) { return Text::trimmingWhitespaceAndNewlines(selection); }
// A selection of white space and line breaks alone has nothing to ask about.
inline bool offersAsk(std::string_view selection) { return !attachment(selection).empty(); }

}  // namespace MobilePadSelectionMenu

}  // namespace morvane
