/*
 * Builds the item lists for the two ends of a toolbar from plain facts, and decides what gives way
 * when space is short. make() fills both lists through a Writer, which overwrites the slots of the
 * earlier composition in order. The remaining functions are independent of it and work only on
 * their arguments.
 */
#include "MorvaneCore/Windows/Toolbar.h"

#include <algorithm>

namespace morvane {

namespace {

// Writes items over a kept list, reusing each slot's storage (its string's buffer included).
class Writer {
public:
    using Item = ToolbarComposition::Item;
    explicit Writer(std::vector<Item>& items) : items_(items) {}
    // Cuts off slots left over from a longer earlier list, so the list is complete only once the
    // Writer is gone. The list must outlive it.
    ~Writer() { items_.resize(used_); }
    void put(Item::Case kind, bool enabled = false, bool loading = false, std::string_view extension = {}) {
        if (used_ == items_.size()) items_.emplace_back();
        // Taken after the possible growth, which could move the items. Each field is then written,
        // because a reused slot still holds its old values.
        Item& slot = items_[used_++];
        slot.kind = kind;
        slot.enabled = enabled;
        slot.loading = loading;
        slot.extension.assign(extension);
    }
    bool any(Item::Case kind, bool enabled) const {
        for (std::size_t i = 0; i < used_; ++i)
            if (items_[i].kind == kind && items_[i].enabled == enabled) return true;
        return false;
    }

private:
    std::vector<Item>& items_;
    std::size_t used_ = 0;
};

}  // namespace

ToolbarComposition ToolbarComposition::make(const Facts& f) {
    ToolbarComposition out;
    make(f, out);
    return out;
}

void ToolbarComposition::make(const Facts& f, ToolbarComposition& out) {
    using C = Item::Case;
    // A split pane that is neither focused nor hovered shows a reduced toolbar; outside a split
    // this is never true.
    const bool quiet = f.inSplit && !f.focusedPane && !f.hovered;
    const bool toggle = !f.inSplit && !f.sidebarVisible && f.kind != Kind::emptyPane;
    {
        Writer left(out.left), right(out.right);
        if (toggle && f.sidebarSide == SidebarSide::left) left.put(C::toggleSidebar);

        bool full = false;  // the steps for blocked pop-ups, translation, extensions and splits
        switch (f.kind) {
        case Kind::noTab:
            // put() defaults to disabled, so these buttons appear but cannot be used.
            left.put(C::back);
            left.put(C::forward);
            left.put(C::reload);
            full = !quiet;
            break;
        case Kind::emptyPane:
            left.put(C::back);
            left.put(C::forward);
            break;
        case Kind::normal:
            left.put(C::back, f.canGoBack);
            left.put(C::forward, f.canGoForward);
            if (!quiet) left.put(C::reload, true, f.isLoading);
            full = !quiet;
            break;
        case Kind::developer:
            for (C c : {C::copyURL, C::divider, C::console, C::network, C::inspect}) right.put(c);
            full = !quiet;
            break;
        }
        if (full) {
            if (f.kind == Kind::normal || f.kind == Kind::developer) {
                if (f.blockedPopups) right.put(C::blockedPopups);
                if (f.translatable) right.put(C::translate);
            }
            // The developer toolbar puts the extensions button ahead of the pins, the others after
            // them.
            if (f.kind == Kind::developer) right.put(C::extensions);
            for (const auto& id : f.pinnedExtensions) right.put(C::pinnedExtension, false, false, id);
            if (f.kind != Kind::developer) right.put(C::extensions);
            if (!f.inSplit) right.put(C::addSplit);
        }
        // True only for a normal page that is not quiet, the one case that adds an enabled reload.
        out.reloadMenu = left.any(C::reload, true);
        if (f.inSplit) {
            if ((f.focusedPane || f.hovered) && f.kind != Kind::emptyPane) right.put(C::splitOptions);
            right.put(C::closePane);
        }
        if (toggle && f.sidebarSide == SidebarSide::right) right.put(C::toggleSidebar);
    }
}

std::vector<ToolbarComposition::Item> ToolbarComposition::urlFieldAccessories(const std::vector<std::string>& pinnedExtensions, double fieldWidth) {
    std::vector<Item> out;
    // The pins go in all together or not at all: three need 84, so a width of 204 leaves 120 and
    // shows them, while 203 shows none.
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
    // Pins go first, in order, until enough is freed. With needed 300, room 250 and two pins of
    // 30, one gives 280 and the second 310, so both are hidden. If they never suffice, all are
    // hidden.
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
    // Reached only when hiding pins was not enough.
    out.hidesReload = reload.has_value();
    const double after = h + reload.value_or(0);
    // Settings go only if the address would still be under the minimum. With no pins, needed 200,
    // minimum 100 and a reload width of 30, a room of 80 becomes 110 and keeps settings, while 60
    // becomes 90 and hides them.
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
    // The whole string must match, so two spaces press nothing.
    return characters == " " || characters == "\r" || characters == "\x03";
}
}  // namespace ToolbarKeyboard

}  // namespace morvane
