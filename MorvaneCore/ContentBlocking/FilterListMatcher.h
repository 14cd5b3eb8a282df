#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/ContentBlocking/FilterList.h"

namespace morvane {

// Answers whether a filter list blocks a load. Rules are indexed by a literal word of their URL
// filter, so only the rules whose word occurs in the URL are tried, and each filter is compiled
// on first use. Copies of a filter list share one matcher; questions are answered one at a time.
class FilterListMatcher {
public:
    FilterListMatcher(const std::vector<FilterList::Rule>& blocking, const std::vector<FilterList::Rule>& exceptions);
    ~FilterListMatcher();

    // `pageHost` is lower case already.
    bool blocks(std::string_view url, std::optional<std::string_view> pageHost) const;

    // The word a URL filter needs in every URL it matches, lower case.
    static std::optional<std::string> token(std::string_view urlFilter);
    static std::vector<std::string> tokens(std::string_view url);
    static std::string site(std::string_view host);

    // ICU's match steps (about milliseconds) one filter may take on one URL; beyond them a
    // filter does not match, so a catastrophic downloaded pattern cannot stall page loads.
    static constexpr std::int32_t matchTimeLimit = 50;

private:
    struct Entry;
    struct Index {
        std::vector<std::unique_ptr<Entry>> rules;
        std::unordered_map<std::string, std::vector<std::uint32_t>> byToken;
        std::vector<std::uint32_t> everywhere;
        mutable std::vector<std::uint32_t> tried;  // the question's stamp per entry
        explicit Index(const std::vector<const FilterList::Rule*>& rules);
        Index(Index&&) noexcept;
        ~Index();
    };
    struct Question;
    bool anyMatches(const Index& index, const Question& question) const;

    Index blocking_, exceptions_;
    mutable std::mutex lock_;
    mutable std::uint32_t stamp_ = 0;
};

}  // namespace morvane
