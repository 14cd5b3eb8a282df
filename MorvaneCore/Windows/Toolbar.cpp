#include "MorvaneCore/Windows/Toolbar.h"

#include <algorithm>

namespace morvane {

ToolbarComposition ToolbarComposition::make(const Facts& f) {
    using C = Item::Case;
    ToolbarComposition out;
    const bool quiet = f.inSplit && !f.focusedPane && !f.hovered;
    const bool toggle = !f.inSplit && !f.sidebarVisible && f.kind != Kind::emptyPane;
    if (toggle && f.sidebarSide == SidebarSide::left) out.left.push_back(Item::plain(C::toggleSidebar));

    bool full = false;  // the steps for blocked pop-ups, translation, extensions and splits
    switch (f.kind) {
    case Kind::noTab:
        out.left.push_back(Item::back(false));
        out.left.push_back(Item::forward(false));
        out.left.push_back(Item::reload(false, false));
        full = !quiet;
        break;
    case Kind::emptyPane: out.left = {Item::back(false), Item::forward(false)}; break;
    case Kind::normal:
        out.left.push_back(Item::back(f.canGoBack));
        out.left.push_back(Item::forward(f.canGoForward));
        if (!quiet) out.left.push_back(Item::reload(f.isLoading, true));
        full = !quiet;
        break;
    case Kind::developer:
        for (C c : {C::copyURL, C::divider, C::console, C::network, C::inspect}) out.right.push_back(Item::plain(c));
        full = !quiet;
        break;
    }
    if (full) {
        if (f.kind == Kind::normal || f.kind == Kind::developer) {
            if (f.blockedPopups) out.right.push_back(Item::plain(C::blockedPopups));
            if (f.translatable) out.right.push_back(Item::plain(C::translate));
        }
        if (f.kind == Kind::developer) out.right.push_back(Item::plain(C::extensions));
        for (const auto& id : f.pinnedExtensions) out.right.push_back(Item::pinned(id));
        if (f.kind != Kind::developer) out.right.push_back(Item::plain(C::extensions));
        if (!f.inSplit) out.right.push_back(Item::plain(C::addSplit));
    }
    out.reloadMenu = std::any_of(out.left.begin(), out.left.end(), [](const Item& i) { return i.kind == C::reload && i.enabled; });
    if (f.inSplit) {
        if ((f.focusedPane || f.hovered) && f.kind != Kind::emptyPane) out.right.push_back(Item::plain(C::splitOptions));
        out.right.push_back(Item::plain(C::closePane));
    }
    if (toggle && f.sidebarSide == SidebarSide::right) out.right.push_back(Item::plain(C::toggleSidebar));
    return out;
}

std::vector<ToolbarComposition::Item> ToolbarComposition::urlFieldAccessories(const std::vector<std::string>& pinnedExtensions, double fieldWidth) {
    std::vector<Item> out;
    if (fieldWidth - 28.0 * static_cast<double>(pinnedExtensions.size()) >= 120)
        for (const auto& id : pinnedExtensions) out.push_back(Item::pinned(id));
    out.push_back(Item::plain(Item::Case::copyURL));
    out.push_back(Item::plain(Item::Case::extensions));
    return out;
}

namespace ToolbarRoom {
Plan plan(const std::vector<double>& pins, std::optional<double> reload, std::optional<double> settings, double needed, double room, double minimum) {
    Plan out;
    double h = room;
    if (!pins.empty() && room < needed) {
        out.hiddenPins = static_cast<int>(pins.size());
        double freed = 0;
        for (std::size_t k = 0; k < pins.size(); ++k) {
            freed += pins[k];
            if (room + freed >= needed) {
                out.hiddenPins = static_cast<int>(k + 1);
                break;
            }
        }
        for (int k = 0; k < out.hiddenPins; ++k) h += pins[static_cast<std::size_t>(k)];
    }
    if (h >= needed) return out;
    out.hidesReload = reload.has_value();
    const double after = h + reload.value_or(0);
    out.hidesSettings = settings.has_value() && after < std::min(minimum, needed);
    return out;
}
}  // namespace ToolbarRoom

namespace ToolbarExtensionFit {
int hiddenCount(const std::vector<double>& widths, const std::function<double(double)>& needed, double room) {
    double freed = 0;
    std::size_t count = 0;
    while (count < widths.size() && needed(freed) < room) freed += widths[count++];
    return static_cast<int>(count);
}
}  // namespace ToolbarExtensionFit

namespace ToolbarKeyboard {
bool presses(std::string_view characters, bool command, bool option, bool control) {
    if (command || option || control) return false;
    return characters == " " || characters == "\r" || characters == "\x03";
}
}  // namespace ToolbarKeyboard

}  // namespace morvane
