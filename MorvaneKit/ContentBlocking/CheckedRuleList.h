#pragma once
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <webkit/webkit.h>

#include "MorvaneCore/ContentBlocking/FilterList.h"
#include "MorvaneKit/Platform/Task.h"

namespace morvane {

// Saves content rules into a WebKit store so that one rule WebKit refuses never turns blocking
// off: rules it would refuse are left out first, and should the store still refuse the list,
// the refused rules are found by halving it, left out and counted, and the rest saved again.
struct CheckedRuleList {
    std::shared_ptr<WebKitUserContentFilter> filter;
    std::int64_t refusedRules = 0;  // left out: rules that can't be used

    // Block lists keep their compiled rules under identifiers of their own in the shared store.
    static constexpr std::string_view identifierPrefix = "morvane-block-list-";

    static Task<std::expected<CheckedRuleList, std::string>> save(WebKitUserContentFilterStore* store, std::string identifier,
                                                                 std::vector<FilterList::Rule> rules);
    // The same for rule objects already written as JSON text, one object each.
    static Task<std::expected<CheckedRuleList, std::string>> saveObjects(WebKitUserContentFilterStore* store,
                                                                        std::string identifier,
                                                                        std::vector<std::string> objects,
                                                                        std::int64_t refusedBefore = 0);
};

}  // namespace morvane
