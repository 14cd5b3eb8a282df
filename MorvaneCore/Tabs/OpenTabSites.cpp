/*
 * Turns the desktop document's tabs into suggestion sites and does the arithmetic of a list picked
 * by scrolling. The scroll functions share one rounding rule, so the text shown in the field and
 * the row the list rests on agree for the same offset.
 */
#include "MorvaneCore/Tabs/OpenTabSites.h"

#include <algorithm>
#include <cmath>

#include "MorvaneCore/MobileSpaces/MobileSpaces.h"

namespace morvane::MobileSuggestions {

std::vector<Site> macSites(const SidebarDocument& document) {
    auto places = MobileSpaces::tabsWithPlace(document);
    std::erase_if(places, [](const MobileSpaces::TabPlace& p) { return p.tab->url.empty(); });
    std::stable_sort(places.begin(), places.end(), [](const MobileSpaces::TabPlace& a, const MobileSpaces::TabPlace& b) {
        const auto& x = a.tab->timeLastActiveAt;
        const auto& y = b.tab->timeLastActiveAt;
        if (x.has_value() != y.has_value()) return x.has_value();
        return x && *x > *y;
    });
    std::vector<Site> sites;
    sites.reserve(places.size());
    for (const auto& p : places)
        sites.push_back({MobileSpaces::tabTitle(*p.item, *p.tab), p.tab->url, Place{p.pinned ? "Pinned in " : "Today in ", p.space}});
    return sites;
}

namespace Scroll {

namespace {
// Rows passed, halves away from zero.
long long rowsAt(double offset, double rowHeight) { return std::llround(offset / rowHeight); }
}  // namespace

// With rows 44 high and 10 of them, an offset of 130 is 2.95 rows and counts as 3. Offsets above
// the top give 0 and those past the end give 10.
int passedRows(double offset, double rowHeight, int count) {
    if (rowHeight <= 0 || count <= 0) return 0;
    return static_cast<int>(std::clamp<long long>(rowsAt(offset, rowHeight), 0, count));
}

std::string fieldText(std::string_view typed, const std::vector<Row>& rows, double offset, double rowHeight) {
    if (rowHeight <= 0 || rows.empty()) return std::string(typed);
    const auto n = rowsAt(offset, rowHeight);
    if (n <= 0) return std::string(typed);
    // `n` counts rows from one, so one row passed shows rows[0].
    return rows[static_cast<std::size_t>(std::min<long long>(n, static_cast<long long>(rows.size()))) - 1].text;
}

double restingOffset(double offset, double rowHeight, int count) {
    if (rowHeight <= 0) return 0;
    return rowHeight * passedRows(offset, rowHeight, count);
}

// Three rows of 44 with 300 visible give 432; a single row gets no extra room.
double contentHeight(int count, double rowHeight, double visibleHeight) {
    return count < 2 ? rowHeight * count : rowHeight * count + visibleHeight;
}

}  // namespace Scroll

}  // namespace morvane::MobileSuggestions
