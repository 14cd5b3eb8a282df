#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"

// Block lists turned into the Chromium engine's declarativeNetRequest dynamic rules.
namespace morvane::DesktopNetworkRules {

struct Condition {
    std::optional<std::string> urlFilter;
    std::optional<std::vector<std::string>> requestDomains;
    std::optional<std::vector<std::string>> initiatorDomains;
    std::optional<std::vector<std::string>> excludedInitiatorDomains;
    std::optional<std::vector<std::string>> resourceTypes;
    std::optional<std::vector<std::string>> excludedResourceTypes;
    std::optional<std::string> domainType;  // "firstParty" or "thirdParty"
    std::optional<bool> isUrlFilterCaseSensitive;
    bool operator==(const Condition&) const = default;
};

struct Rule {
    struct Action {
        std::string type;  // "block", "allow" or "allowAllRequests"
        bool operator==(const Action&) const = default;
    };
    std::int64_t id = 0;
    std::int64_t priority = 0;
    Action action;
    Condition condition;
    bool operator==(const Rule&) const = default;
};

// One ad-block line before it is numbered; priority 1 block, 2 exception, 3 and 4 the same "important".
struct Filter {
    Condition condition;
    std::int64_t priority = 1;
    bool allow = false;
    bool operator==(const Filter&) const = default;
};

std::size_t hashValue(const Condition&);
std::size_t hashValue(const Filter&);

void to_json(Json& j, const Condition& condition);
void from_json(const Json& j, Condition& condition);  // throws JsonDecodingError naming the key
void to_json(Json& j, const Rule& rule);
void from_json(const Json& j, Rule& rule);

// A network line the engine can carry out, or nothing.
std::optional<Filter> parse(std::string_view line);
// The line a "badfilter" line cancels.
std::optional<std::string> disabledRule(std::string_view line);

inline constexpr std::size_t dynamicRuleLimit = 30000;
inline constexpr std::size_t groupChunkSize = 1000;

// Host names (taken as they are) and network lines to numbered rules, ids from 1.
std::vector<Rule> compile(const std::vector<std::string>& domains, const std::vector<std::string>& lines);
// Rules that switch blocking off on these sites, ids from after + 1, priority 5.
std::vector<Rule> siteExceptions(std::vector<std::string> domains, std::int64_t after);

// The compiled rules followed by the site exceptions, or an error when together they are more
// than the engine takes: cutting the set silently would leave blocking off without a word.
std::expected<std::vector<Rule>, std::string> rulesForEngine(const std::vector<std::string>& domains,
                                                             const std::vector<std::string>& lines,
                                                             const std::vector<std::string>& exceptedSites);

}  // namespace morvane::DesktopNetworkRules

template <> struct std::hash<morvane::DesktopNetworkRules::Filter> {
    std::size_t operator()(const morvane::DesktopNetworkRules::Filter& f) const { return morvane::DesktopNetworkRules::hashValue(f); }
};
