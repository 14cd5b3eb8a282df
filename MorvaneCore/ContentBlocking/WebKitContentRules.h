#pragma once
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/ContentBlocking/DesktopNetworkRules.h"
#include "MorvaneCore/Foundation/Json.h"

// Network rules of the Chromium form written as WebKit content-rule lists.
namespace morvane::WebKitContentRules {

inline constexpr std::size_t maxRulesPerList = 70000;

struct Built {
    std::vector<std::string> lists;  // each a complete content-rule list
    std::size_t rules = 0;           // rule objects over all lists, the tail counted in each
};

// Lists of at most `max` rules each, or an error when the rules every list must repeat (the
// exceptions, the higher priorities and the page loads) leave no room for a block rule.
std::expected<Built, std::string> build(const std::vector<DesktopNetworkRules::Rule>& rules, std::size_t max = maxRulesPerList);
std::expected<std::vector<std::string>, std::string> lists(const std::vector<DesktopNetworkRules::Rule>& rules, std::size_t max = maxRulesPerList);

std::vector<Json> convert(const DesktopNetworkRules::Rule& rule);
std::optional<std::string> regex(std::string_view urlFilter);
std::optional<std::vector<std::string>> resourceTypes(const DesktopNetworkRules::Condition& condition);

}  // namespace morvane::WebKitContentRules
