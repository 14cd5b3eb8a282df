#include "MorvaneCore/MCP/MCPSearch.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Skills/SkillText.h"

namespace morvane {

std::vector<HistoryEntry> MCPHistory::search(const std::vector<HistoryEntry>& entries, std::optional<std::string_view> query,
                                             std::chrono::system_clock::time_point since, long limit) {
    if (limit <= 0) return {};
    const auto terms = Text::words(Text::lowercased(query.value_or("")));
    std::vector<HistoryEntry> found;
    for (const auto& entry : entries) {
        if (entry.lastVisit < since) continue;
        const std::string address = Text::lowercased(entry.url);
        if (!address.starts_with("http://") && !address.starts_with("https://")) continue;
        const std::string haystack = Text::lowercased(entry.title) + " " + address;
        if (std::all_of(terms.begin(), terms.end(), [&](const std::string& t) { return haystack.find(t) != std::string::npos; }))
            found.push_back(entry);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.lastVisit > b.lastVisit; });
    if (found.size() > static_cast<std::size_t>(limit)) found.resize(static_cast<std::size_t>(limit));
    return found;
}

bool MCPTabSearch::matches(std::string_view query, std::string_view title, std::string_view url,
                           std::optional<std::string_view> space, std::optional<std::string_view> folder,
                           std::optional<std::string_view> section, std::optional<std::string_view> spaceFilter,
                           std::optional<std::string_view> folderFilter, std::optional<std::string_view> sectionFilter) {
    const auto terms = Text::words(Text::searchFolded(query));
    if (terms.empty()) return false;
    const std::string haystack = Text::searchFolded(std::string(title) + " " + std::string(url));
    for (const auto& term : terms)
        if (haystack.find(term) == std::string::npos) return false;
    auto passes = [](std::optional<std::string_view> filter, std::optional<std::string_view> name) {
        if (!filter) return true;
        const std::string wanted = Text::trimmingWhitespaceAndNewlines(*filter);
        if (wanted.empty()) return true;
        return Text::searchFolded(wanted) == Text::searchFolded(name.value_or(""));
    };
    return passes(spaceFilter, space) && passes(folderFilter, folder) && passes(sectionFilter, section);
}

}  // namespace morvane
