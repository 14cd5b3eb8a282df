#pragma once
#include <optional>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"

namespace morvane {

// Open folders and their rows sit on nested rounded cards: which rows each card spans, the room
// left above and below rows for the cards' edges, and how far each row is inset.
namespace SidebarFolderCards {
inline constexpr double pad = 4, radius = 10;

struct Card {
    int first = 0, last = 0;
    int level = 0;
    int bottomPads = 1;  // cards ending at `last` from this one outwards
    double cornerRadius() const { return radius - pad * level < pad ? pad : radius - pad * level; }
    bool operator==(const Card&) const = default;
};

struct Plan {
    std::vector<Card> cards;  // by first row, then level
    std::vector<double> above, below, inset;
    bool operator==(const Plan&) const = default;
};

// `depths[i]`: the row's depth in its folder tree, none outside any; `open[i]`: an open folder.
Plan plan(const std::vector<std::optional<int>>& depths, const std::vector<bool>& open);
// The card's rectangle (y down) from the laid-out rows; the zero rectangle for rows it does not have.
Rect frame(const Card& card, const std::vector<Rect>& rows, const Rect& area);
}  // namespace SidebarFolderCards

}  // namespace morvane
