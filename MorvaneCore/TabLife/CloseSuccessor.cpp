/*
 * Decides from flags and ids alone, keeping no state, how a pinned tab closes, where Back leads,
 * and what the toast for a background tab says. Swiping back and the test of whether Back is
 * possible both go through the same step function, so they cannot disagree with the step that is
 * taken.
 */
#include "MorvaneCore/TabLife/CloseSuccessor.h"

namespace morvane {

CloseSuccessor::PinnedClose CloseSuccessor::pinnedClose(bool isFavorite, bool fromItsMenu, bool audible,
                                                        bool awayFromPinnedPage) {
    // The menu and sound win over being a favorite: awayFromPinnedPage matters only for a silent
    // favorite closed from elsewhere.
    if (!isFavorite || fromItsMenu || audible) return PinnedClose::unloadToPinnedPage;
    return awayFromPinnedPage ? PinnedClose::deselectGoingHome : PinnedClose::deselectKeepingPage;
}

BackToReferrer::Step BackToReferrer::step(bool canGoBack, UUID tab, std::optional<UUID> referrer, bool inSplit,
                                          bool pinned) {
    if (canGoBack) return Step::history();
    // A tab that is its own referrer is left out, since closing it would remove the very tab to
    // return to.
    if (referrer && *referrer != tab && !inSplit && !pinned) return Step::close(*referrer);
    return Step::none();
}

BackToReferrer::Step BackToReferrer::swipeBack(bool pageCanGoBack, UUID tab, std::optional<UUID> referrer,
                                               bool inSplit, bool pinned) {
    return step(pageCanGoBack, tab, referrer, inSplit, pinned);
}

bool BackToReferrer::canNavigateBack(bool canGoBack, UUID tab, std::optional<UUID> referrer, bool inSplit,
                                     bool pinned) {
    return step(canGoBack, tab, referrer, inSplit, pinned).kind != Step::Kind::none;
}

std::optional<std::string> BackgroundTabToast::text(bool sidebarVisible, std::optional<UUID> tabSpace,
                                                    std::optional<UUID> shownSpace,
                                                    const std::optional<std::string>& tabSpaceTitle) {
    if (sidebarVisible) return std::nullopt;
    // When no space is shown, a tab space with a title still differs from it and is named.
    if (!tabSpace || tabSpace == shownSpace || !tabSpaceTitle || tabSpaceTitle->empty()) return "New Tab Created";
    return "New Tab Created in " + *tabSpaceTitle;
}

}  // namespace morvane
