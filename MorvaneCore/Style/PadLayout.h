#pragma once

namespace morvane {

// The widths of the main row: sidebar, page card and agent panel, for a window width.
namespace PadLayout {

inline constexpr double minimumWindowWidth = 720;
inline constexpr double minimumWindowHeight = 480;
inline constexpr double panelMinimum = 320;
inline constexpr double defaultAgentWidth = 400;
inline constexpr double outerInset = 10;   // card and panel insets from the window's edges
inline constexpr double panelGap = 8;      // between card and panel
inline constexpr double toolbarHeight = 46;
inline constexpr double cardRadius = 14;
// The page card's width below which the panel gives up its extra width (down to its minimum):
// narrow enough for a site's small-screen layout.
inline constexpr double cardMinimum = 400;

struct Facts {
    double windowWidth = 0;
    bool showSidebar = true;  // asked for; a narrow window may still keep it out of the row
    bool panelShown = false;
    double agentWidth = defaultAgentWidth;
};

// min(0.3 × W, 268).
double sidebarWidth(double windowWidth);
// 0.55 × W, clamped to 320...760.
double panelLimit(double windowWidth);
// The stored width clamped to 320...limit.
double panelWidth(double agentWidth, double windowWidth);
// The panel's width in a row whose leading part (sidebar, or the card's leading inset) is
// `leading` wide: the stored width clamped to 320...limit, and narrowed towards 320 while the
// card would be under `cardMinimum`.
double shownPanelWidth(double agentWidth, double windowWidth, double leading);
// What the root view stores for a proposed panel width.
double storedAgentWidth(double proposed, double windowWidth);
// Whether the sidebar keeps its place in the row: true unless the panel shows and, with the
// panel at its minimum, the card beside the sidebar would be under `cardMinimum`. Out of the
// row, the sidebar shows over the page when asked.
bool sidebarFits(double windowWidth, bool panelShown);
bool sidebarInRow(const Facts& facts);
// The room the row leaves for the card; never negative.
double cardWidth(const Facts& facts);

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};
// The page size a task page hands to its rail: the panel's share always taken off.
Size railPageSize(double windowWidth, double windowHeight, bool showSidebar, double agentWidth);

// Leading and trailing insets of the card.
double cardLeadingInset(bool showSidebar);
double cardTrailingInset(bool panelShown);

}  // namespace PadLayout

}  // namespace morvane
