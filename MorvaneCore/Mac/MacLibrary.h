#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace morvane::MacLibrary {

// The library overlay's tabs, in their declared order.
enum class Tab { agents, archive };
std::string_view rawValue(Tab);  // "Agents", "Archive"
const std::vector<Tab>& allTabs();
// The first tab whose raw value equals the text when both are lower-cased; agents otherwise.
Tab tabMatchingIgnoringCase(std::string_view text);

}  // namespace morvane::MacLibrary
