#include "MorvaneKit/Links/LinkSummaryFetcher.h"

#include <fmt/format.h>

#include "MorvaneCore/Links/LinkSummaryPolicy.h"
#include "MorvaneKit/Platform/Deadline.h"

namespace morvane {

namespace {

PlatformError refused(const std::string& address) {
    return PlatformError::make(PlatformError::Code::invalidInput,
                               fmt::format("“{}” is not a public web address, so its summary is not fetched.", address));
}

}  // namespace

LinkSummaryFetcher::Limits LinkSummaryFetcher::Limits::standard() {
    return {LinkSummaryFetchPolicy::maximumBytes, LinkSummaryFetchPolicy::maximumRedirects,
            std::chrono::duration_cast<std::chrono::milliseconds>(LinkSummaryFetchPolicy::timeout)};
}

Task<std::expected<LinkSummaryPage, PlatformError>> LinkSummaryFetcher::fetch(std::string link, bool httpsOnly) {
    auto work = fetchFollowing(&client_, limits_, checkPeers_, std::move(link), httpsOnly);
    auto result = co_await withDeadline(limits_.time, "Fetching the linked page", std::move(work));
    if (!result) co_return std::unexpected(PlatformError::make(PlatformError::Code::timedOut, result.error().description()));
    co_return std::move(*result);
}

Task<std::expected<LinkSummaryPage, PlatformError>> LinkSummaryFetcher::fetchFollowing(HTTPClient* client, Limits limits,
                                                                                       bool checkPeers, std::string link,
                                                                                       bool httpsOnly) {
    auto address = LinkSummaryFetchPolicy::target(link, std::nullopt, httpsOnly);
    if (!address) co_return std::unexpected(refused(link));
    for (int redirects = 0;; ++redirects) {
        HTTPRequest request = HTTPRequest::get(*address);
        request.followRedirects = false;
        request.publicAddressesOnly = checkPeers;
        auto response = co_await client->send(std::move(request));
        if (!response) co_return std::unexpected(response.error());
        const int status = response->status();
        if (status >= 300 && status < 400 && response->headers().get("Location")) {
            if (redirects == limits.redirects)
                co_return std::unexpected(PlatformError::make(
                    PlatformError::Code::http, fmt::format("“{}” redirects more than {} times.", link, limits.redirects)));
            const std::string location = *response->headers().get("Location");
            auto next = LinkSummaryFetchPolicy::target(location, *address, httpsOnly);
            if (!next) co_return std::unexpected(refused(location));
            address = std::move(next);
            continue;
        }
        if (status < 200 || status >= 300)
            co_return std::unexpected(PlatformError::make(PlatformError::Code::http,
                                                          fmt::format("“{}” answered {} {}.", *address, status, response->reason())));
        // Only the start of a long page is read; the rest is never downloaded.
        std::string html;
        while (html.size() < limits.bytes) {
            auto chunk = co_await response->nextChunk();
            if (!chunk) co_return std::unexpected(chunk.error());
            if (chunk->empty()) break;
            html += *chunk;
        }
        if (html.size() > limits.bytes) html.resize(limits.bytes);
        co_return LinkSummaryPage{*address, std::move(html)};
    }
}

}  // namespace morvane
