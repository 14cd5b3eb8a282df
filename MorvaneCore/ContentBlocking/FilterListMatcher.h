#pragma once
#include <atomic>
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
    // `blockingTypes` and `exceptionTypes` hold each rule's request types; when shorter, the
    // rules past their end apply to every type.
    FilterListMatcher(const std::vector<FilterList::Rule>& blocking, const std::vector<FilterList::TypeMask>& blockingTypes,
                      const std::vector<FilterList::Rule>& exceptions, const std::vector<FilterList::TypeMask>& exceptionTypes);
    ~FilterListMatcher();

    // `pageHost` is lower case already.
    bool blocks(std::string_view url, std::optional<std::string_view> pageHost, FilterList::RequestType type) const;
    // Filters dropped for using up their time.
    std::int64_t droppedFilters() const { return dropped_.load(std::memory_order_relaxed); }

    // Whether one trigger's URL filter matches `url`, within the time limit.
    static bool matches(const FilterList::Trigger& trigger, std::string_view url);
    // The host of an address as it was sent, for one the strict parser refuses: what stands
    // between "://" and the path, without credentials or port; nullopt when there is none.
    static std::optional<std::string> looseHost(std::string_view url);

    // The word a URL filter needs in every URL it matches, lower case.
    static std::optional<std::string> token(std::string_view urlFilter);
    static std::vector<std::string> tokens(std::string_view url);
    static std::string site(std::string_view host);

    // ICU's match steps (about milliseconds) one filter may take on one URL; a filter that
    // takes them all does not match and is dropped, so a catastrophic downloaded pattern
    // cannot stall page loads, nor cost the same again on the next URL.
    static constexpr std::int32_t matchTimeLimit = 50;
    // The steps one question may take over all the blocking filters it runs, and again over
    // the exceptions; beyond them the filters not yet run do not match.
    static constexpr std::int32_t questionTimeLimit = 2 * matchTimeLimit;

    // One question's request and the time its filters took; ICU's step callback sees it.
    struct Question;

private:
    struct Entry;
    struct Index {
        std::vector<std::unique_ptr<Entry>> rules;
        std::unordered_map<std::string, std::vector<std::uint32_t>> byToken;
        std::vector<std::uint32_t> everywhere;
        mutable std::vector<std::uint32_t> tried;  // the question's stamp per entry
        Index(const std::vector<const FilterList::Rule*>& rules, const std::vector<FilterList::TypeMask>& types);
        Index(Index&&) noexcept;
        ~Index();
    };
    bool anyMatches(const Index& index, Question& question) const;

    Index blocking_, exceptions_;
    mutable std::mutex lock_;
    mutable std::uint32_t stamp_ = 0;
    mutable std::atomic<std::int64_t> dropped_ = 0;
};

}  // namespace morvane
