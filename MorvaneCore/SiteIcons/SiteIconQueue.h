#pragma once
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

// Which site icons to fetch while rows are drawn: rows on screen before rows in the margin, at
// most `cap` fetches at once, each key fetched once for the queue's life.
class SiteIconQueue {
public:
    struct Row {
        std::string url;
        std::optional<std::string> iconKey;
        bool preset = false;
        bool visible = false;
        bool incognito = false;
    };
    struct Fetch {
        std::string host;  // the queue key, given back to `finished`
        URL origin;        // the page whose markup names the icon
        bool operator==(const Fetch&) const = default;
    };

    explicit SiteIconQueue(std::size_t cap) : cap_(cap) {}

    // The icon key without its "#" part, when it belongs to the row's own host.
    static std::optional<std::string> key(const Row& row);
    // True when the row's icon is queued or running.
    bool want(const Row& row);
    std::optional<Fetch> next();
    void finished(const std::string& host);

private:
    std::size_t cap_;
    std::set<std::string> asked_;
    std::vector<Fetch> visible_, margin_;
    std::set<std::string> inFlight_;
};

}  // namespace morvane
