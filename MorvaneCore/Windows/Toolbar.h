#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Sidebar/SidebarDensity.h"

namespace morvane {

// The page toolbar of a window or of one split pane: its items at each end, what gives way when
// it is narrow, and the keyboard rules of its buttons.
struct ToolbarComposition {
    enum class Kind { noTab, emptyPane, normal, developer };

    struct Item {
        enum class Case { back, forward, reload, pinnedExtension, toggleSidebar, copyURL, divider, console, network, inspect,
                          blockedPopups, translate, extensions, addSplit, splitOptions, closePane };
        Case kind = Case::divider;
        bool enabled = false;       // back, forward, reload
        bool loading = false;       // reload
        std::string extension;      // pinnedExtension

        static Item back(bool enabled) { return {Case::back, enabled}; }
        static Item forward(bool enabled) { return {Case::forward, enabled}; }
        static Item reload(bool loading, bool enabled) { return {Case::reload, enabled, loading}; }
        static Item pinned(std::string id) { return {Case::pinnedExtension, false, false, std::move(id)}; }
        static Item plain(Case kind) { return {kind}; }
        bool operator==(const Item&) const = default;
    };

    struct Facts {
        Kind kind = Kind::normal;
        bool inSplit = false;
        bool sidebarVisible = true;
        SidebarSide sidebarSide = SidebarSide::left;
        bool focusedPane = false;
        bool hovered = false;
        bool canGoBack = false;
        bool canGoForward = false;
        bool isLoading = false;
        std::vector<std::string> pinnedExtensions;  // in display order
        bool translatable = false;
        bool blockedPopups = false;
    };

    std::vector<Item> left;
    std::vector<Item> right;
    bool reloadMenu = false;  // the reload button offers its menu

    static ToolbarComposition make(const Facts& facts);
    // The same into a kept composition, reusing its storage: after the first frame, one with no
    // more items than before allocates nothing.
    static void make(const Facts& facts, ToolbarComposition& into);
    // The items inside the address field: the pins while each can have 28 points and 120 remain.
    static std::vector<Item> urlFieldAccessories(const std::vector<std::string>& pinnedExtensions, double fieldWidth);
    bool operator==(const ToolbarComposition&) const = default;
};

namespace ToolbarRoom {
inline constexpr double minimumAddress = 100;
struct Plan {
    int hiddenPins = 0;
    bool hidesReload = false;
    bool hidesSettings = false;
    bool operator==(const Plan&) const = default;
};
// `pins` in the order they are given up; an absent button width means that button is not shown.
Plan plan(const std::vector<double>& pins, std::optional<double> reload, std::optional<double> settings, double needed, double room,
          double minimum = minimumAddress);
}  // namespace ToolbarRoom

namespace ToolbarExtensionFit {
// How many buttons to hide, in order, until what is still wanted fits the room.
int hiddenCount(const std::vector<double>& widths, const std::function<double(double)>& needed, double room);
}

namespace ToolbarKeyboard {
inline bool tabStops(bool fullKeyboardAccess, bool enabled) { return fullKeyboardAccess && enabled; }
inline bool takesFocus(bool enabled, bool byClick) { return enabled && !byClick; }
// A space, a return or the keypad's Enter character, without Command, Option or Control.
bool presses(std::string_view characters, bool command, bool option, bool control);
}  // namespace ToolbarKeyboard

}  // namespace morvane
