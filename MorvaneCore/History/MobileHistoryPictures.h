#pragma once
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

// Pictures of the pages in a tab's back and forward history.
namespace MobileHistoryPictures {

inline constexpr int kept = 8;

// Only a fragment changes: the page stays, so its picture does too.
inline bool isFragmentJump(std::optional<std::string_view> from, std::string_view to) {
    if (!from || to.find('#') == std::string_view::npos) return false;
    auto page = [](std::string_view address) { return address.substr(0, address.find('#')); };
    return page(*from) == page(to);
}

}  // namespace MobileHistoryPictures

// Keys in the order last used, oldest first, at most `limit` of them; a use past the limit
// hands back the keys it drops, whose pictures the caller lets go.
template <class Key>
struct MobileRecentList {
    std::size_t limit = 0;
    std::vector<Key> keys;

    explicit MobileRecentList(long limit) : limit(std::size_t(std::max(0L, limit))) {}

    std::vector<Key> touch(const Key& key) {
        std::erase(keys, key);
        keys.push_back(key);
        if (keys.size() <= limit) return {};
        const auto surplus = keys.size() - limit;
        std::vector<Key> dropped(keys.begin(), keys.begin() + long(surplus));
        keys.erase(keys.begin(), keys.begin() + long(surplus));
        return dropped;
    }
    void remove(const Key& key) { std::erase(keys, key); }
    void removeAll() { keys.clear(); }
    bool contains(const Key& key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }
    bool operator==(const MobileRecentList&) const = default;
};

}  // namespace morvane
