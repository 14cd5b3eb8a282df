#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "MorvaneCore/Settings/SettingsSearch.h"

namespace morvane::SettingsIndex {

// Every searchable row of the desktop settings window, tab by tab; the order breaks ties.
const std::vector<SettingsEntry>& entries();
// The entries searched with their words folded once.
std::vector<SettingsEntry> search(std::string_view query, std::size_t limit);

}  // namespace morvane::SettingsIndex
