#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "MorvaneCore/ContentBlocking/CachedBlocklist.h"

namespace morvane {

// How many of a block list's rules take effect and how many cannot be used. Page rules count
// as applied only when the page engines would really run them.
struct BlockListCount {
    std::int64_t applied = 0;
    std::int64_t skipped = 0;

    struct PageRules {
        std::vector<std::string> used;
        std::int64_t unused = 0;
    };

    BlockListCount() = default;
    BlockListCount(std::int64_t applied, std::int64_t skipped) : applied(applied), skipped(skipped) {}
    // `networkRules`: whether the desktop engine's network lines are counted.
    BlockListCount(const CachedBlocklist& list, bool networkRules);

    static PageRules pageRules(const CachedBlocklist& list);
    // "12,345 rules · 3 Morvane can’t use"; "" when there is nothing to count.
    std::string summary() const;
    // Distinct rules in use: a host, network line or page rule several lists share counts once.
    static std::int64_t total(const std::vector<std::vector<std::string>>& builtIn, const std::vector<std::string>& builtInHiding,
                              const std::vector<CachedBlocklist>& lists, bool networkRules);
    static std::string inUse(std::int64_t rules, std::int64_t lists);

    bool operator==(const BlockListCount&) const = default;
};

}  // namespace morvane
