#pragma once
#include <algorithm>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "MorvaneCore/TabLife/CloseSuccessor.h"

namespace morvane::MobilePadClose {

// The tab shown after `closing` closes. A Today tab follows the shared rule over Today; a pinned
// tab prefers the previous tab, then its neighbour across both lists, the one after it first.
template <class Tab, class HasPage>
std::optional<Tab> next(const Tab& closing, const std::optional<Tab>& previous, HasPage&& hasPage,
                        std::type_identity_t<std::span<const Tab>> pinned, std::type_identity_t<std::span<const Tab>> today) {
    if (std::find(today.begin(), today.end(), closing) != today.end()) return CloseSuccessor::next<Tab>(closing, previous, hasPage, today);
    if (previous && !(*previous == closing) && hasPage(*previous)) return *previous;
    std::vector<Tab> joined(pinned.begin(), pinned.end());
    joined.insert(joined.end(), today.begin(), today.end());
    auto at = std::find(joined.begin(), joined.end(), closing);
    if (at == joined.end()) {
        for (const Tab& tab : joined)
            if (!(tab == closing)) return tab;
        return std::nullopt;
    }
    if (at + 1 != joined.end()) return *(at + 1);
    if (at != joined.begin()) return *(at - 1);
    return std::nullopt;
}

}  // namespace morvane::MobilePadClose
