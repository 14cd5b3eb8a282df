/*
 * Decides which pages to load for site icons and in what order. `want` files a key in the visible
 * or the margin lane, `next` hands out the oldest fetch, visible lane first, and `finished` frees
 * its slot. Each fetch handed out needs a `finished` with its `host`, or the slot stays taken and
 * `next` stops at the cap. Nothing here removes a key from `asked_`, so a key is queued once.
 */
#include "MorvaneCore/SiteIcons/SiteIconQueue.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/SiteIcons/FaviconKey.h"

namespace morvane {

namespace {

std::optional<SiteIconQueue::Fetch> fetchFor(const std::string& address, const std::string& key) {
    auto url = URL::parse(address);
    if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) return std::nullopt;
    auto host = FaviconKey::keyFor(address);
    if (!host) return std::nullopt;
    const std::string scheme = Text::asciiLowercased(*url->scheme());
    // An IPv6 host needs its brackets back, or its last group would read as a port.
    std::string hostPart = host->find(':') != std::string::npos ? "[" + *host + "]" : *host;
    std::string origin = scheme + "://" + hostPart;
    if (auto port = url->port()) origin += ":" + std::to_string(*port);
    std::string path = "/";
    // A key with a section loads that section's page: "/docs/a/b" becomes "/docs". Other keys load
    // the root.
    if (key.find('/') != std::string::npos) {
        std::string_view encoded = url->encodedPath();
        std::size_t start = 0;
        while (start < encoded.size()) {
            auto end = encoded.find('/', start);
            if (end == std::string_view::npos) end = encoded.size();
            if (end > start) {
                path = "/" + std::string(encoded.substr(start, end - start));
                break;
            }
            start = end + 1;
        }
    }
    auto built = URL::parse(origin + path);
    if (!built) return std::nullopt;
    return SiteIconQueue::Fetch{key, std::move(*built)};
}

}  // namespace

std::optional<std::string> SiteIconQueue::key(const Row& row) {
    auto host = FaviconKey::keyFor(row.url);
    if (!host || !row.iconKey) return std::nullopt;
    std::string cut = FaviconKey::siteKeyOf(*row.iconKey);
    // The row's icon key may belong to another host than its address; such a row is not queued.
    if (FaviconKey::hostKeyOf(cut) != *host) return std::nullopt;
    return cut;
}

bool SiteIconQueue::want(const Row& row) {
    if (row.preset || row.incognito) return false;
    auto queueKey = key(row);
    if (!queueKey) return false;
    auto waiting = [&](std::vector<Fetch>& lane) {
        return std::find_if(lane.begin(), lane.end(), [&](const Fetch& f) { return f.host == *queueKey; });
    };
    if (asked_.contains(*queueKey)) {
        // A key waiting in the margin moves to the end of the visible lane once a visible row
        // wants it.
        if (auto at = waiting(margin_); row.visible && at != margin_.end()) {
            visible_.push_back(std::move(*at));
            margin_.erase(at);
        }
        if (inFlight_.contains(*queueKey)) return true;
        // True while the fetch is waiting or running, false once it has finished.
        return waiting(visible_) != visible_.end() || waiting(margin_) != margin_.end();
    }
    auto fetch = fetchFor(row.url, *queueKey);
    if (!fetch) return false;
    asked_.insert(*queueKey);
    (row.visible ? visible_ : margin_).push_back(std::move(*fetch));
    return true;
}

std::optional<SiteIconQueue::Fetch> SiteIconQueue::next() {
    if (inFlight_.size() >= cap_) return std::nullopt;
    auto& lane = !visible_.empty() ? visible_ : margin_;
    if (lane.empty()) return std::nullopt;
    Fetch fetch = std::move(lane.front());
    lane.erase(lane.begin());
    // `host` holds the whole queue key, with any port and section, so `finished` must get the same
    // text.
    inFlight_.insert(fetch.host);
    return fetch;
}

void SiteIconQueue::finished(const std::string& host) { inFlight_.erase(host); }

}  // namespace morvane
