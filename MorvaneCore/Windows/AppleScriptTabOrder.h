#pragma once
#include <functional>
#include <unordered_set>
#include <vector>

namespace morvane {

// The order a window's tabs are listed in to scripts: the focused space's first, then the other
// spaces' in their order, each tab once.
namespace AppleScriptTabOrder {
template <class T>
std::vector<T> window(const T& focused, const std::vector<T>& spaces, const std::function<std::vector<T>(const T&)>& tabs) {
    std::vector<T> order{focused};
    for (const auto& s : spaces)
        if (!(s == focused)) order.push_back(s);
    std::vector<T> out;
    std::unordered_set<T> seen;
    for (const auto& space : order)
        for (const auto& tab : tabs(space))
            if (seen.insert(tab).second) out.push_back(tab);
    return out;
}
}  // namespace AppleScriptTabOrder

}  // namespace morvane
