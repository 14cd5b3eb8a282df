#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// One fetched block list as its cache file keeps it: where it came from, when, and what of it
// the engines use.
struct CachedBlocklist {
    std::string url;
    std::optional<std::string> title;
    Date fetched;
    std::vector<std::string> domains;
    std::vector<std::string> hidingRules;
    std::vector<std::string> networkRules;
    bool hasNetworkSource = false;  // network lines of the current reader's format
    std::optional<std::vector<std::string>> sourceHosts;
    std::int64_t skippedRules = 0;

    static constexpr std::string_view firstLine =
        "# Morvane block list (added in Settings). One domain per line; a domain also blocks its subdomains.";

    static CachedBlocklist fromList(std::string url, const ParsedBlocklist& list, Date fetched);
    // The cache file's content, one line feed after every line.
    std::string text() const;
    // Nothing when the content has no address (or an empty one) or no readable fetch time.
    static std::optional<CachedBlocklist> read(std::string_view text);

    std::string name() const;
    const std::vector<std::string>& plainDomains() const { return sourceHosts ? *sourceHosts : domains; }

    bool operator==(const CachedBlocklist&) const = default;
};

}  // namespace morvane
