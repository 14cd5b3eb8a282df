#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/ContentBlocking/CachedBlocklist.h"
#include "MorvaneCore/ContentBlocking/FilterList.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"

namespace morvane {

// A list kept beside the list cache exactly as fetched, so its filter rules can be rebuilt.
struct CachedBlocklistRules {
    std::string url;
    Date fetched;
    std::string listText;

    static constexpr std::string_view firstLine = "! Morvane block list rules (added in Settings): the list as fetched, below these three lines.";

    static std::optional<CachedBlocklistRules> read(std::string_view text);
    std::string text() const;
    static std::string fileName(std::string_view url);
    // The key compiled rule lists are kept under: a digest (32 hex digits) of the rule lists
    // handed to the compiler, in their order, so lists compiled from other rules are never
    // reused, whatever address, fetch time or code they came from.
    static std::string ruleListKey(const std::vector<std::string>& ruleListsJSON);
    bool belongs(const CachedBlocklist& kept) const;

    bool operator==(const CachedBlocklistRules&) const = default;
};

// What one added list amounts to for the content blocker.
struct BlocklistRules {
    std::optional<std::string> title;
    std::vector<std::string> domains;  // empty when the list has filter rules: they are folded in
    FilterList filters{std::string_view{}};
    std::int64_t appliedRules = 0;
    std::int64_t skippedRules = 0;

    static constexpr std::int64_t maxExceptions = 100000;

    explicit BlocklistRules(std::string_view text);
    BlocklistRules(std::vector<std::string> domains, std::int64_t skippedRules, std::optional<std::string> title);
    static BlocklistRules loading(const CachedBlocklist& kept, const std::optional<CachedBlocklistRules>& rulesFile);

    bool hasFilterRules() const { return keepsRulesFile(*this); }
    static bool keepsRulesFile(const BlocklistRules& rules);
};

}  // namespace morvane
