/*
 * Turns row depths into nested cards and the room their edges need. plan() walks the rows once
 * with a stack of open cards; frame() then turns one card and the laid-out rows into a rectangle,
 * using the same pad that plan() reserved.
 */
#include "MorvaneCore/Sidebar/SidebarFolderCards.h"

#include <algorithm>

namespace morvane::SidebarFolderCards {

// Depths 0, 1, 2, 0 with the first two rows open give two cards, rows 0 to 2 at level 0 and rows 1
// to 2 at level 1. Both end at row 2, so below[2] is 8.
Plan plan(const std::vector<std::optional<int>>& depths, const std::vector<bool>& open) {
    const std::size_t n = depths.size();
    Plan out;
    out.above.assign(n, 0);
    out.below.assign(n, 0);
    out.inset.assign(n, 0);
    struct Open {
        int row, depth;
    };
    std::vector<Open> stack;
    // Closes the innermost cards while `shouldClose` holds, at row `last`; gives how many closed.
    auto close = [&](int last, auto shouldClose) {
        int k = 0;
        while (!stack.empty() && shouldClose(stack.back())) {
            const Open top = stack.back();
            stack.pop_back();
            // After the pop, the stack size is the number of cards still around this one, which is
            // its level. Inner cards close first, so outer ones get the larger bottomPads.
            out.cards.push_back({top.row, last, static_cast<int>(stack.size()), ++k});
        }
        return k;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const int row = static_cast<int>(i);
        const int k = depths[i] ? close(row - 1, [&](const Open& o) { return o.depth >= *depths[i]; })
                                : close(row - 1, [](const Open&) { return true; });
        if (i > 0 && k > 0) out.below[i - 1] += pad * k;
        if (!depths[i]) continue;
        if (i < open.size() && open[i]) {
            stack.push_back({row, *depths[i]});
            out.above[i] += pad;
        }
        out.inset[i] = pad * static_cast<double>(stack.size());
    }
    if (n > 0) {
        // Cards still open after the last row end there.
        const int k = close(static_cast<int>(n) - 1, [](const Open&) { return true; });
        out.below[n - 1] += pad * k;
    }
    std::stable_sort(out.cards.begin(), out.cards.end(),
                     [](const Card& a, const Card& b) { return a.first != b.first ? a.first < b.first : a.level < b.level; });
    return out;
}

// Each level takes one pad from both sides: at level 2 an area 200 wide gives a card 184 wide.
Rect frame(const Card& card, const std::vector<Rect>& rows, const Rect& area) {
    const auto valid = [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < rows.size(); };
    if (!valid(card.first) || !valid(card.last)) return {};
    const double x = area.minX() + pad * card.level;
    const double width = std::max(0.0, area.width - 2 * pad * card.level);
    const double y = rows[static_cast<std::size_t>(card.first)].minY() - pad;
    const double height = std::max(0.0, rows[static_cast<std::size_t>(card.last)].maxY() + pad * card.bottomPads - y);
    return {x, y, width, height};
}

}  // namespace morvane::SidebarFolderCards
