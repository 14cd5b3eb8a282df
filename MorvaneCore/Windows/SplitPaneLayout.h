#pragma once
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "MorvaneCore/Foundation/Geometry.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Sidebar/SidebarItem.h"

namespace morvane {

// A split's panes turned into pixel-aligned frames and gaps, each pane kept at its minimum,
// one pane able to fill the container, and the factors a divider drag leaves. Container
// coordinates with y up; `horizontal` runs left to right, `vertical` top to bottom.
struct SplitPaneLayout {
    struct Constants {
        static constexpr double gap = 10, minimumPaneLength = 220, handleHitOutset = 4;
    };

    struct Pane {
        UUID id;
        double factor = 0;
        bool operator==(const Pane&) const = default;
    };

    struct Result {
        std::map<UUID, Rect> frames;
        std::vector<Rect> gaps;  // entry i lies between pane i and pane i + 1
        std::map<UUID, double> factors;
        std::set<UUID> hidden;
        bool operator==(const Result&) const = default;
    };

    struct Drag {
        std::map<UUID, double> factors;
        bool snapped = false;
    };

    std::vector<Pane> panes;
    SplitOrientation orientation = SplitOrientation::horizontal;
    Size containerSize;
    double backingScaleFactor = 2;
    double gap = Constants::gap;
    double minimumPaneLength = Constants::minimumPaneLength;
    std::optional<UUID> fullscreenPane;

    Result compute() const;
    std::vector<double> minimumLengths(double total) const;
    static std::map<UUID, double> normalizedFactors(const std::vector<UUID>& ids, const std::map<UUID, double>& stored);
    static std::map<UUID, double> expanding(UUID id, const std::vector<UUID>& ids);
    Drag dragging(int dividerAfter, double delta, double snapDistance) const;

private:
    double mainLength() const { return orientation == SplitOrientation::horizontal ? containerSize.width : containerSize.height; }
    double crossLength() const { return orientation == SplitOrientation::horizontal ? containerSize.height : containerSize.width; }
};

}  // namespace morvane
