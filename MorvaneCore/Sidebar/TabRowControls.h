#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/RawEnum.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// The buttons at the trailing end of a tab row and the width they leave for the title; lengths
// along the row from its leading edge.
namespace TabRowTrailing {
inline constexpr double endInset = 6, controlGap = 11, nameGap = 15, restingTail = 21;

struct Control {
    double width = 0;
    double slot = 0;  // the control is centred in it
    double gapAfter = 0;
    Control(double width, std::optional<double> slot, double gapAfter) : width(width), slot(slot.value_or(width)), gapAfter(gapAfter) {}
    bool operator==(const Control&) const = default;
};

struct Layout {
    std::vector<double> controlX;
    double textWidth = 0;
    bool operator==(const Layout&) const = default;
};

Layout layout(double rowWidth, double textX, const std::vector<Control>& controls);
}  // namespace TabRowTrailing

struct NewTabRowLook {
    enum class Fill { none, hover, selected };
    enum class Ink { primary, secondary };
    Fill fill = Fill::none;
    Ink ink = Ink::secondary;
    bool lifted = false;

    // An open command bar shows the row selected whatever the pointer does.
    static NewTabRowLook of(bool hovered, bool barOpen) {
        if (barOpen) return {Fill::selected, Ink::primary, true};
        return {hovered ? Fill::hover : Fill::none, Ink::secondary, false};
    }
    bool operator==(const NewTabRowLook&) const = default;
};

// A window hints at renaming by a double click on one row at a time.
namespace TabTooltip {
inline constexpr double delay = 1.5;
inline constexpr std::string_view renameHintText = "Double-click to rename";
struct RenameHint {
    bool shows = false;
    std::optional<UUID> hintItem;  // the window's hint item from now on
    bool operator==(const RenameHint&) const = default;
};
RenameHint renameHint(UUID row, bool renamed, std::optional<UUID> windowHintItem);
}  // namespace TabTooltip

namespace SidebarRowAccessibility {
enum class FolderAction { expand, collapse };
inline bool opens(FolderAction a) { return a == FolderAction::expand; }
inline bool selected(bool openInWindow) { return openInWindow; }
inline FolderAction folderAction(bool expanded) { return expanded ? FolderAction::collapse : FolderAction::expand; }
}  // namespace SidebarRowAccessibility

template <> struct RawNames<SidebarRowAccessibility::FolderAction> {
    static constexpr std::array<std::string_view, 2> names{"Expand", "Collapse"};
};

}  // namespace morvane
