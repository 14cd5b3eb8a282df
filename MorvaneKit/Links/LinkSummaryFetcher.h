#pragma once
#include <chrono>
#include <cstddef>
#include <expected>
#include <string>

#include "MorvaneKit/Platform/HTTPClient.h"
#include "MorvaneKit/Platform/PlatformError.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// A linked page fetched for its summary.
struct LinkSummaryPage {
    std::string url;   // where it was answered, after redirects
    std::string html;  // at most the fetch limit, cut there
    bool operator==(const LinkSummaryPage&) const = default;
};

// Fetches a hovered link for its summary: only public addresses, checked by name before each
// request and by the address connected to as each connection is made (redirects too), within the
// summary's limits of size, redirects and time.
// callback-safe: its owner awaits each fetch in the frame that holds it
class LinkSummaryFetcher {
public:
    struct Limits {
        std::size_t bytes;
        int redirects;
        std::chrono::milliseconds time;
        static Limits standard();
    };

    // `checkPeers` false lets tests reach a loopback server under a public-looking name.
    explicit LinkSummaryFetcher(HTTPClient& client, Limits limits = Limits::standard(), bool checkPeers = true)
        : client_(client), limits_(limits), checkPeers_(checkPeers) {}

    Task<std::expected<LinkSummaryPage, PlatformError>> fetch(std::string link, bool httpsOnly);

private:
    static Task<std::expected<LinkSummaryPage, PlatformError>> fetchFollowing(HTTPClient* client, Limits limits, bool checkPeers,
                                                                              std::string link, bool httpsOnly);
    HTTPClient& client_;
    Limits limits_;
    bool checkPeers_;
};

}  // namespace morvane
