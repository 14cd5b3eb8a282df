/*
 * Prepares the text for a search of the engine's history and turns the answered rows into history
 * records. `query` decides whether a search is worthwhile, `Page::fromRow` reads each row, and
 * `entries` keeps the web pages the caller does not know.
 */
#include "MorvaneCore/History/ChromiumHistorySearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::ChromiumHistorySearch {

std::optional<Page> Page::fromRow(const nlohmann::json& row) {
    auto url = jsonOptional<std::string>(row, "url");
    if (!url || url->empty()) return std::nullopt;
    Page page;
    page.url = std::move(*url);
    page.title = jsonValue(row, "title", std::string());
    // Counts arrive as any number; a fraction is cut towards zero, a count too big for 64 bits is held at the limit.
    const double count = jsonValue(row, "visitCount", 0.0);
    // Just under 2^63, so the cast to 64 bits stays in range; infinities and NaN count as 0.
    constexpr double most = 9.2e18;
    page.visitCount = std::isfinite(count) ? static_cast<std::int64_t>(std::clamp(std::trunc(count), -most, most)) : 0;
    const double since1970 = jsonValue(row, "lastVisit", 0.0);
    page.lastVisit = dateFromReferenceSeconds(since1970 - static_cast<double>(referenceDateUnixOffset.count()));
    return page;
}

std::optional<std::string> query(std::string_view typed) {
    std::string text = Text::lowercased(Text::trimmingWhitespaceAndNewlines(typed));
    // Length is counted in graphemes after trimming, so " A " is one character and gives no query.
    if (Text::graphemeCount(text) < minimumLength) return std::nullopt;
    return text;
}

std::vector<HistoryEntry> entries(const std::vector<Page>& pages, const std::set<std::string, std::less<>>& known,
                                  const std::optional<UUID>& profile) {
    // The copy also collects the addresses accepted below, so a repeated page yields one record,
    // made from its first row.
    std::set<std::string, std::less<>> seen = known;
    std::vector<HistoryEntry> out;
    for (const auto& page : pages) {
        if (!page.url.starts_with("http://") && !page.url.starts_with("https://")) continue;
        if (!seen.insert(page.url).second) continue;
        // A count of zero or less is raised to 1.
        HistoryEntry entry(page.url, page.title, page.lastVisit, std::max<std::int64_t>(1, page.visitCount));
        // Without this `profiles` would stay none, which means the page belongs to every profile.
        entry.visited(profile);
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace morvane::ChromiumHistorySearch
