/*
 * Keeps finished summaries by whole request: a hash map answers lookups and order_ records age.
 * Both hold the same keys, so store changes them together; lookup leaves the order alone, and
 * reading a card does not keep it longer.
 */
#include "MorvaneCore/Links/LinkSummaryCache.h"

#include <algorithm>

#include "MorvaneCore/Links/LinkSummaryPolicy.h"

namespace morvane {

LinkSummaryRequest LinkSummaryRequest::make(std::string link, const std::optional<std::string>& profilePath, bool httpsOnly,
                                            std::optional<std::string> searchQuery, std::string language) {
    LinkSummaryRequest r{std::move(link), std::nullopt, httpsOnly, std::move(searchQuery), std::move(language)};
    // An empty path becomes none, so both forms of the default profile share one entry.
    if (profilePath && !profilePath->empty()) r.profilePath = profilePath;
    return r;
}

std::string LinkSummaryRequest::fetchURL() const { return LinkSummaryPolicy::fetchURL(link, httpsOnly); }

std::optional<LinkSummaryResult> LinkSummaryCache::lookup(const LinkSummaryRequest& request) const {
    auto it = entries_.find(request);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

void LinkSummaryCache::store(const std::optional<LinkSummaryResult>& result, const LinkSummaryRequest& request) {
    if (!result) return;
    // False means the request was already there; its old place must go, or order_ would list it
    // twice and evict it early.
    if (!entries_.insert_or_assign(request, *result).second) std::erase(order_, request);
    order_.push_back(request);
    while (order_.size() > limit_) {
        // The map entry goes first, while front() still holds its key.
        entries_.erase(order_.front());
        order_.erase(order_.begin());
    }
}

}  // namespace morvane

std::size_t std::hash<morvane::LinkSummaryRequest>::operator()(const morvane::LinkSummaryRequest& r) const noexcept {
    std::size_t h = std::hash<std::string>{}(r.link);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(r.profilePath ? 1 : 0);
    if (r.profilePath) mix(std::hash<std::string>{}(*r.profilePath));
    mix(r.httpsOnly);
    mix(r.searchQuery ? std::hash<std::string>{}(*r.searchQuery) : 0x51);
    mix(std::hash<std::string>{}(r.language));
    return h;
}
