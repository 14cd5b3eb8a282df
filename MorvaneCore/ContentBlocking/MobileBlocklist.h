#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "MorvaneCore/ContentBlocking/FilterList.h"
#include "MorvaneCore/ContentBlocking/MobileSiteOptions.h"

namespace morvane {

// The tablet and phone blocker: a plain list of blocked domains, sorted into ads and trackers
// by name, and the WebKit content-rule lists made from it and from the user's own lists.
class MobileBlocklist {
public:
    enum class Kind { ads, trackers };

    struct CustomRuleList {
        struct Filters {
            std::vector<FilterList::Rule> rules, exceptions;
            bool operator==(const Filters&) const = default;
        };
        std::variant<std::vector<std::string>, Filters> content;

        std::string json() const;
        std::size_t ruleCount() const;
        bool operator==(const CustomRuleList&) const = default;
    };

    static constexpr std::size_t maxRulesPerList = 150000;
    static constexpr std::size_t customChunkSize = 50000;
    static constexpr std::size_t maxExceptionsPerChunk = 100000;

    explicit MobileBlocklist(std::string_view text);

    const std::vector<std::string>& domains() const { return domains_; }
    static Kind kind(std::string_view domain);
    std::vector<std::string> domains(Kind kind) const;
    std::optional<std::string> listedDomain(std::string_view host) const;
    bool blocks(std::string_view host) const { return listedDomain(host).has_value(); }
    bool stops(std::string_view host, const MobileSiteOptions& options) const;
    bool stops(std::string_view url, std::optional<std::string_view> pageHost, const MobileSiteOptions& options, const FilterList& filters,
               FilterList::RequestType type) const;

    // A domain outside [a-z0-9._-] gets no rule: written into the regex and the JSON as it is,
    // it could break the whole list or block what it does not name.
    static std::string rulesJSON(const std::vector<std::string>& blocking);
    static std::string adsRulesJSON(const std::vector<std::string>& domains, const FilterList& filters);
    static std::string cookieBannerRulesJSON(const std::vector<std::string>& selectors);
    static std::vector<std::vector<std::string>> customChunks(const std::vector<std::string>& domains);
    static std::vector<CustomRuleList> customRuleLists(const std::vector<std::string>& domains, const std::vector<FilterList>& filters,
                                                       std::int64_t chunkSize);

    static std::string ruleListIdentifier(std::string_view key, std::int64_t index, std::int64_t count);
    static std::string customRuleListName(std::int64_t n) { return "custom-" + std::to_string(n); }
    static std::optional<std::vector<std::string>> compiledRuleLists(std::string_view key, const std::vector<std::string>& identifiers);
    static std::vector<std::string> ruleLists(const MobileSiteOptions& options, std::int64_t custom);

private:
    std::vector<std::string> domains_;
    std::unordered_set<std::string> lookup_;
};

}  // namespace morvane
