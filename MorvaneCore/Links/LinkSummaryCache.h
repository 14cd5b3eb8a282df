#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/Links/LinkSummaryCard.h"

namespace morvane {

// What a summary is asked for: everything that changes what it says or how the page is fetched.
struct LinkSummaryRequest {
    std::string link;
    std::optional<std::string> profilePath;  // none for the default profile, never empty
    bool httpsOnly = false;
    std::optional<std::string> searchQuery;
    std::string language;

    static LinkSummaryRequest make(std::string link, const std::optional<std::string>& profilePath, bool httpsOnly,
                                   std::optional<std::string> searchQuery, std::string language);
    // The link, upgraded to https when HTTPS-only is on.
    std::string fetchURL() const;
    bool operator==(const LinkSummaryRequest&) const = default;
};

// Where a summary was asked for; an answer is shown only while this is unchanged.
struct LinkSummaryContext {
    LinkSummaryRequest request;
    std::optional<std::string> page;
    UUID windowID;
    UUID tabID;
    const void* runtimeID = nullptr;  // compared, never followed
    std::uint64_t navigationRevision = 0;
    bool operator==(const LinkSummaryContext&) const = default;
};

}  // namespace morvane

template <>
struct std::hash<morvane::LinkSummaryRequest> {
    std::size_t operator()(const morvane::LinkSummaryRequest& r) const noexcept;
};

namespace morvane {

// Finished cards by request; the one stored longest ago goes first.
class LinkSummaryCache {
public:
    explicit LinkSummaryCache(std::size_t limit) : limit_(limit) {}

    std::optional<LinkSummaryResult> lookup(const LinkSummaryRequest& request) const;
    // Storing nothing keeps an earlier card; storing again makes the request the newest.
    void store(const std::optional<LinkSummaryResult>& result, const LinkSummaryRequest& request);
    std::size_t count() const { return entries_.size(); }
    const std::vector<LinkSummaryRequest>& order() const { return order_; }

private:
    std::size_t limit_;
    std::vector<LinkSummaryRequest> order_;
    std::unordered_map<LinkSummaryRequest, LinkSummaryResult> entries_;
};

}  // namespace morvane
