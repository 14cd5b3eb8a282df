#pragma once
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarDensity.h"
#include "MorvaneCore/Windows/SplitPaneLayout.h"

namespace morvane {

// Where a tab or link dragged over the page area would land: a new pane before or after a pane
// (on one page, on one of its edges), in place of the page under the pointer, or nowhere.
namespace SplitDropProposal {
inline constexpr int maximumPanes = 4;
inline constexpr double sidebarSideBand = 40, paneEdgeShare = 0.2, linkEdgeBand = 60;

struct Insert {
    int index = 0;
    SplitOrientation orientation = SplitOrientation::horizontal;
    bool operator==(const Insert&) const = default;
};

struct Target {
    bool replace = false;  // else insert
    Insert insert;         // for an insert
    int replaceIndex = 0;  // for replace
    static Target inserting(Insert i) { return {false, i, 0}; }
    static Target replacing(int index) { return {true, {}, index}; }
    std::optional<Insert> asInsert() const { return replace ? std::nullopt : std::optional(insert); }
    bool operator==(const Target& o) const { return replace == o.replace && (replace ? replaceIndex == o.replaceIndex : insert == o.insert); }
};

struct Drag {
    Point at;
    std::vector<UUID> ids;            // the split's panes in order
    std::map<UUID, Rect> frames;      // ids without a frame are skipped
    SplitOrientation orientation = SplitOrientation::horizontal;
    Rect area;
    std::optional<Rect> region;       // the indicator shown now
    std::optional<Target> current;    // the proposal shown now
    bool sidebarSide = false;         // keep the band along the sidebar's edge free
    SidebarSide sidebarOn = SidebarSide::left;
    bool link = false;
    int paneLimit = maximumPanes;
};

std::optional<Target> propose(const Drag& drag);
std::vector<SplitPaneLayout::Pane> panes(const std::vector<SplitPaneLayout::Pane>& current, UUID inserting, Insert at);
}  // namespace SplitDropProposal

// Small decisions around splits.
namespace SplitPaneLimit {
inline constexpr int zod = 4, more = 8;
inline int maximum(bool morePanes) { return morePanes ? more : zod; }
inline bool canAdd(int to, bool morePanes) { return to < maximum(morePanes); }
}  // namespace SplitPaneLimit

enum class NewPanePlacement { end, afterAnchor, beforeAnchor };
int index(NewPanePlacement placement, int anchor, int count);

namespace SplitPanePick {
struct Outcome {
    enum class Kind { selectPane, join, switchTo };
    Kind kind = Kind::switchTo;
    UUID emptyPane;  // dropped (selectPane) or replaced (join)
    bool operator==(const Outcome& o) const { return kind == o.kind && (kind == Kind::switchTo || emptyPane == o.emptyPane); }
};
Outcome of(UUID picked, std::optional<UUID> emptyPane, const std::vector<UUID>& panes, bool sameProfile);
}  // namespace SplitPanePick

enum class SplitCopyPage { handOver, sleep, stay };
template <> struct RawNames<SplitCopyPage> {
    static constexpr std::array<std::string_view, 3> names{"hand over", "sleep", "stay"};
};
namespace SplitCopyPages {
struct PinnedPage {
    bool live = false;
    bool pictureInPicture = false;
};
SplitCopyPage decide(bool copyHasPage, std::optional<PinnedPage> pinnedPage);
}  // namespace SplitCopyPages

}  // namespace morvane
