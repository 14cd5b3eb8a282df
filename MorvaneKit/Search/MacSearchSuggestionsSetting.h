#pragma once
#include <string_view>

namespace morvane {

class UserDefaults;

// The user's switch for web completions in the command bar.
namespace MacSearchSuggestionsSetting {

inline constexpr std::string_view key = "morvane.searchSuggestions";
// The stored Boolean; on when the key is missing or holds anything but a Boolean.
bool load(const UserDefaults& defaults);

}  // namespace MacSearchSuggestionsSetting

}  // namespace morvane
