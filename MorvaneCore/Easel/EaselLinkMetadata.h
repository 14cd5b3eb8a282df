#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// A link card's data read from a page's markup with a few patterns, not a document tree.
//
// `image` and `icon` come from markup the page controls: a fetcher must not request them as
// they are. Before fetching, it applies the link-summary target rule (public web hosts only)
// and checks the address it connects to is public, so a page cannot aim the fetch at a
// loopback or private host.
struct EaselLinkMetadata {
    std::optional<std::string> title, summary;
    std::optional<std::string> image, icon;  // absolute http(s) addresses
    bool operator==(const EaselLinkMetadata&) const = default;

    static constexpr std::size_t maxBytes = 512 * 1024;  // characters of the markup examined

    static EaselLinkMetadata parse(std::string_view html, std::string_view url);
};

}  // namespace morvane
