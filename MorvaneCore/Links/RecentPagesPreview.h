#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

struct HistoryEntry;
class TidyTitleRules;

// The pages of a work tool the user visited last, for its sidebar tab's card.
namespace RecentPagesPreview {
enum class Site { linear, notion, figma, confluence };

struct Page {
    std::string title;
    std::string url;  // as the history holds it
    Date lastVisit;
    bool operator==(const Page&) const = default;
};

inline constexpr int limit = 20;

std::string_view emptyText(Site site);
std::string_view newLabel(Site site);
std::string_view newURL(Site site);

std::optional<Site> site(std::string_view address);
// Host without "www.", path without trailing "/", and only the page-selecting query items.
std::string key(std::string_view address);
// A page's shown title from its stored title and address.
using TidyTitle = std::function<std::string(std::string_view title, std::string_view url)>;
// Most recent first, one visit a page, never the page the tab shows.
std::vector<Page> pages(std::string_view current, const std::vector<HistoryEntry>& history, const TidyTitle& tidy, int limit);
// The same, titles tidied by the rules (defined with them).
std::vector<Page> pages(std::string_view current, const std::vector<HistoryEntry>& history, const TidyTitleRules& rules, int limit);
}  // namespace RecentPagesPreview

template <> struct RawNames<RecentPagesPreview::Site> {
    static constexpr std::array<std::string_view, 4> names{"linear", "notion", "figma", "confluence"};
};

}  // namespace morvane
