/*
 * Decides when a link opens in a peek or leaves one, where an expanded peek goes, and whether a
 * peek is shown. Each function is a pure decision on its arguments, and the order of the early
 * returns sets which rule wins.
 */
#include "MorvaneCore/Windows/PeekRules.h"

#include "MorvaneCore/Foundation/SiteKey.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Settings/AppSettings.h"
#include "MorvaneCore/Sidebar/SidebarClose.h"

namespace morvane {

bool PeekTrigger::opens(std::string_view address, std::string_view from, bool shiftClick, bool newTab, bool fromPinned,
                        const AppSettings& settings) {
    if (!SiteKey::site(address)) return false;
    // Shift-click is settled by its own setting alone; when that is off, the rules below do not
    // get a say.
    if (shiftClick) return settings.peekOnShiftClick;
    if (!settings.peekLinksToOtherSites) return false;
    if (!fromPinned && !settings.peekInEveryTab) return false;
    if (newTab) return true;
    // A plain click peeks only if the link leaves the host it was clicked on.
    return PinnedNavigation::linkLeavesHost(address, from);
}

bool PeekTrigger::leavesPeek(std::string_view address, bool shiftClick, bool newTab) {
    if (!newTab || shiftClick) return false;
    const auto url = URL::parse(address);
    return url && (url->hasScheme("http") || url->hasScheme("https") || url->hasScheme("file"));
}

PeekExpand PeekExpands::target(bool commandClick, bool hasSourceTab, const AppSettings& settings) {
    return commandClick && hasSourceTab && settings.peekExpandInSourceTab ? PeekExpand::sourceTab : PeekExpand::newTab;
}

PeekPresence PeekPresences::of(std::optional<UUID> peekFrom, const std::vector<UUID>& onScreen, bool tabExists) {
    // Without a source tab there is nothing to follow, so tabExists is not consulted.
    if (!peekFrom) return PeekPresence::shown;
    if (!tabExists) return PeekPresence::dropped;
    return std::find(onScreen.begin(), onScreen.end(), *peekFrom) != onScreen.end() ? PeekPresence::shown : PeekPresence::parked;
}

std::vector<ToolbarComposition::Item> PeekAddress::fieldAccessories(const std::vector<ToolbarComposition::Item>& items) {
    std::vector<ToolbarComposition::Item> out;
    // Keeps only the copy-address items, in their given order.
    std::copy_if(items.begin(), items.end(), std::back_inserter(out),
                 [](const ToolbarComposition::Item& i) { return i.kind == ToolbarComposition::Item::Case::copyURL; });
    return out;
}

}  // namespace morvane
