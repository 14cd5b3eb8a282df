#pragma once
#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// What is selected after a tab goes away. `Tab` is any identity with equality.
namespace CloseSuccessor {

enum class PinnedClose { deselectKeepingPage, deselectGoingHome, unloadToPinnedPage };

// The previous tab when it is another one with a page, else the closed tab's list neighbour
// (before it, or after it when it is first), whose page is not asked about.
template <class Tab, class HasPage>
std::optional<Tab> next(const Tab& closing, const std::optional<Tab>& previous, HasPage&& hasPage,
                        std::type_identity_t<std::span<const Tab>> list) {
    if (previous && !(*previous == closing) && hasPage(*previous)) return *previous;
    auto at = std::find(list.begin(), list.end(), closing);
    if (at == list.end()) return std::nullopt;
    if (at != list.begin()) return *(at - 1);
    if (at + 1 != list.end()) return *(at + 1);
    return std::nullopt;
}

PinnedClose pinnedClose(bool isFavorite, bool fromItsMenu, bool audible, bool awayFromPinnedPage);

// A tab closed with Command-W is not a place to return to.
inline bool counts(bool hasPage, bool closedWithCmdW) { return hasPage && !closedWithCmdW; }

template <class Tab, class Counts>
std::optional<Tab> afterDeselectedFavorite(const Tab& closing, bool isSplit,
                                           std::type_identity_t<std::span<const Tab>> shownBefore, Counts&& counts) {
    if (isSplit) return std::nullopt;
    for (const Tab& tab : shownBefore)
        if (!(tab == closing) && counts(tab)) return tab;
    return std::nullopt;
}

template <class Tab, class HasPage>
std::optional<Tab> afterPinned(const Tab& closing, bool isSplit, const std::optional<Tab>& previous, HasPage&& hasPage) {
    if (isSplit) return std::nullopt;
    return next<Tab>(closing, previous, hasPage, {});
}

}  // namespace CloseSuccessor

// The tabs the user left, newest first, each once, at most `limit` of them.
template <class Tab>
struct ShownTabs {
    std::vector<Tab> newestFirst;
    std::size_t limit = 0;

    ShownTabs() = default;
    explicit ShownTabs(std::size_t limit) : limit(limit) {}

    void left(const Tab& tab) {
        std::erase(newestFirst, tab);
        newestFirst.insert(newestFirst.begin(), tab);
        if (newestFirst.size() > limit) newestFirst.resize(limit);
    }

    // Nothing changes when `old` is not in the list, even when `replacement` is.
    void replace(const Tab& old, const Tab& replacement) {
        if (std::find(newestFirst.begin(), newestFirst.end(), old) == newestFirst.end()) return;
        std::erase(newestFirst, replacement);
        if (auto at = std::find(newestFirst.begin(), newestFirst.end(), old); at != newestFirst.end()) *at = replacement;
    }

    bool operator==(const ShownTabs&) const = default;
};

namespace BackToReferrer {

struct Step {
    enum class Kind { close, history, none };
    Kind kind = Kind::none;
    UUID returnTo;  // the tab selected after a close

    static Step close(UUID returnTo) { return {Kind::close, returnTo}; }
    static Step history() { return {Kind::history, {}}; }
    static Step none() { return {Kind::none, {}}; }
    bool operator==(const Step& other) const {
        return kind == other.kind && (kind != Kind::close || returnTo == other.returnTo);
    }
};

// A tab without history that something opened closes and returns there, unless it is split or pinned.
Step step(bool canGoBack, UUID tab, std::optional<UUID> referrer, bool inSplit, bool pinned);
Step swipeBack(bool pageCanGoBack, UUID tab, std::optional<UUID> referrer, bool inSplit, bool pinned);
bool canNavigateBack(bool canGoBack, UUID tab, std::optional<UUID> referrer, bool inSplit, bool pinned);

}  // namespace BackToReferrer

namespace BackgroundTabToast {

// None while the sidebar shows the new tab anyway.
std::optional<std::string> text(bool sidebarVisible, std::optional<UUID> tabSpace, std::optional<UUID> shownSpace,
                                const std::optional<std::string>& tabSpaceTitle);

// Only the newest announcement counts: a click opens its tab while it is still open.
template <class Tab, class IsOpen>
std::optional<Tab> clickOpens(std::type_identity_t<std::span<const Tab>> announced, IsOpen&& isOpen) {
    if (announced.empty() || !isOpen(announced.back())) return std::nullopt;
    return announced.back();
}

}  // namespace BackgroundTabToast

}  // namespace morvane
