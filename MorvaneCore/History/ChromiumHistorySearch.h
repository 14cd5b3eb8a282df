#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/History/HistoryEntry.h"

namespace morvane {

// Both sides of a search of the Chromium engine's own history: the query text, the rows it
// answers, and new history records for the addresses the caller does not know yet.
namespace ChromiumHistorySearch {

inline constexpr int maxResults = 200;
inline constexpr std::size_t minimumLength = 2;

struct Page {
    std::string url;
    std::string title;
    std::int64_t visitCount = 0;
    Date lastVisit;

    // None for a row without a non-empty "url"; "lastVisit" is seconds since 1970.
    static std::optional<Page> fromRow(const nlohmann::json& row);
    bool operator==(const Page&) const = default;
};

// The trimmed, lower-cased text when it has at least two characters.
std::optional<std::string> query(std::string_view typed);
// Records for the web pages not in `known`, each attributed to `profile`.
std::vector<HistoryEntry> entries(const std::vector<Page>& pages, const std::set<std::string, std::less<>>& known,
                                  const std::optional<UUID>& profile);

}  // namespace ChromiumHistorySearch

}  // namespace morvane
