#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/History/HistoryEntry.h"

namespace morvane {


namespace MCPHistory {
// Web pages visited since `since` whose title or address hold every word, newest first.
std::vector<HistoryEntry> search(const std::vector<HistoryEntry>& entries, std::optional<std::string_view> query,
                                 std::chrono::system_clock::time_point since, long limit);
}

namespace MCPTabSearch {
bool matches(std::string_view query, std::string_view title, std::string_view url, std::optional<std::string_view> space,
             std::optional<std::string_view> folder, std::optional<std::string_view> section,
             std::optional<std::string_view> spaceFilter, std::optional<std::string_view> folderFilter,
             std::optional<std::string_view> sectionFilter);
}  // namespace MCPTabSearch

}  // namespace morvane
