#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MorvaneCore/ContentBlocking/FilterList.h"

namespace morvane {

// Answers whether a filter list blocks a load. Each rule is filed under the word of its URL
// filter that the fewest other rules hold, so only the rules whose word occurs in the URL are
// tried. Filters made of literal runs, separators and wildcards are matched directly; the rest
// are compiled when tried, and only the most recently used stay compiled, within a count and
// a size. A question's time is bounded twice: ICU's steps for the compiled filters, and the
// bytes of address the others pass over. Copies of a filter list share one matcher; questions
// are answered one at a time. Important rules are asked first, and no exception cancels them.
class FilterListMatcher {
public:
    // Rules are added one by one, with the request types they apply to, then filed once by
    // `finish`; the matcher keeps what it needs of them in its own compact form.
    FilterListMatcher();
    ~FilterListMatcher();
    void add(const FilterList::Rule& rule, FilterList::TypeMask types, bool important = false);
    void finish();
    FilterListMatcher(const FilterListMatcher&) = delete;
    FilterListMatcher& operator=(const FilterListMatcher&) = delete;

    // `pageHost` is lower case already.
    bool blocks(std::string_view url, std::optional<std::string_view> pageHost, FilterList::RequestType type) const;
    // The same over merged lists: a rule of any blocks, an exception of any lets through.
    static bool blocks(std::span<const FilterListMatcher* const> parts, std::string_view url, std::optional<std::string_view> pageHost,
                       FilterList::RequestType type);
    // The same, and whether the question kept within its budgets: when it did not, the
    // filters it had not tried yet did not match.
    struct Answer {
        bool blocked = false;
        bool inTime = true;
    };
    static Answer answer(std::span<const FilterListMatcher* const> parts, std::string_view url, std::optional<std::string_view> pageHost,
                         FilterList::RequestType type);
    // Filters dropped for using up their time.
    std::int64_t droppedFilters() const { return dropped_.load(std::memory_order_relaxed); }
    // Filters held compiled now, never more than `compiledLimit`, and what they hold about,
    // never more than `compiledBytesLimit`.
    std::size_t compiledFilters() const;
    std::size_t compiledBytes() const;
    // The largest number of rules filed under one word, and the rules filed under none.
    std::size_t largestBucket() const;
    std::size_t unfiledRules() const;

    // Whether one trigger's URL filter matches `url`, within the time limit.
    static bool matches(const FilterList::Trigger& trigger, std::string_view url);
    // The same, nullopt when the filter used up its time or its stack before it could tell.
    static std::optional<bool> matchesInTime(const FilterList::Trigger& trigger, std::string_view url);
    // Whether ICU takes the pattern.
    static bool compiles(std::string_view urlFilter, bool matchCase);
    // The host of an address as it was sent, for one the strict parser refuses: what stands
    // between "://" and the path, without credentials or port; nullopt when there is none.
    static std::optional<std::string> looseHost(std::string_view url);

    // The longest word a URL filter needs in every URL it matches, lower case.
    static std::optional<std::string> token(std::string_view urlFilter);
    // Every such word, in the filter's order.
    static std::vector<std::string> words(std::string_view urlFilter);
    // The runs of characters every match holds, lower case, longest first.
    static std::vector<std::string> literals(std::string_view urlFilter);
    static std::vector<std::string> tokens(std::string_view url);
    static std::string site(std::string_view host);

    // ICU's match steps (about milliseconds) one filter may take on one URL; a filter that
    // takes them all does not match and is dropped, so a catastrophic downloaded pattern
    // cannot stall page loads, nor cost the same again on the next URL.
    static constexpr std::int32_t matchTimeLimit = 50;
    // The steps one question may take over all the blocking filters it runs, and again over
    // the exceptions; beyond them the filters not yet run do not match.
    static constexpr std::int32_t questionTimeLimit = 2 * matchTimeLimit;
    // Compiled filters kept between questions, and about the memory they may hold: a matcher
    // keeps what it last ran on (its copy of the address and its backtracking stack), so one
    // that ran on a long address counts it. One used less recently is compiled again when it
    // is next needed.
    static constexpr std::size_t compiledLimit = 128;
    static constexpr std::size_t compiledBytesLimit = 4u << 20;
    // The stack one ICU match may grow to: beyond it the filter does not match that address.
    static constexpr std::int32_t matchStackLimit = 1 << 20;
    // The bytes of address one question may pass over with its direct filters and required
    // runs, for the blocking rules and again for the exceptions; beyond them the filters not
    // yet tried do not match, so a long address cannot hold the matcher for long.
    static constexpr std::size_t questionScanLimit = 16u << 20;

    // One question's request and the time its filters took; ICU's step callback sees it.
    struct Question;

private:
    struct Entry {
        FilterList::TypeMask types = FilterList::everyType;
        std::uint8_t party = 0;  // 0 either, 1 third, 2 first
        std::uint8_t form = 0;   // Form
        std::uint32_t at = 0;    // the direct form's program in programs_, or the compiled form's pattern
        std::uint32_t sites = noSites;  // its `domain=` lists as hashes, in sites_
    };
    static constexpr std::uint32_t noSites = UINT32_MAX;
    // Sorted hashes of a rule's sites in siteHashes_, to pass over a long list at once.
    struct Sites {
        std::uint32_t onlyFrom = 0, onlyCount = 0, unlessFrom = 0, unlessCount = 0;
        std::string only, unless;  // the names, one a line
    };
    struct Pattern {
        std::string filter;
        bool caseSensitive = false;
        std::vector<std::string> literals;  // what every match holds, for passing it over
    };
    // A word's hash folded to 32 bits: two words that fold alike share a bucket, which costs
    // only tries.
    struct Slot {
        std::uint32_t word = 0;
        std::uint32_t start = 0, count = 0;
    };
    struct Index {
        std::vector<Entry> entries;
        std::vector<Slot> table;  // open addressing on the word's hash; count 0 is empty
        std::vector<std::uint32_t> filed;
        std::vector<std::uint32_t> everywhere;
        std::uint32_t id = 0;
        // While rules are added: each one's words by hash and length, and where they start.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> words;
        std::vector<std::uint32_t> wordsFrom;
    };
    struct Cache;

    static void file(Index& index);
    bool anyMatches(Index& index, Question& question) const;
    bool tryEntry(Index& index, std::uint32_t at, Question& question) const;
    bool runCompiled(Index& index, std::uint32_t at, Question& question) const;
    std::uint32_t sitesOf(const FilterList::Trigger& trigger);
    bool onSites(std::uint32_t from, std::uint32_t count, const Question& question) const;

    mutable Index blocking_, exceptions_, important_;
    std::string programs_;               // the direct filters, each ending in a zero byte
    std::vector<Pattern> patterns_;
    std::vector<Sites> sites_;           // shared by the rules with the same lists
    std::vector<std::uint64_t> siteHashes_;
    std::unordered_map<std::string, std::uint32_t> sitesSeen_;  // while building only
    std::unique_ptr<Cache> cache_;
    mutable std::mutex lock_;
    mutable std::atomic<std::int64_t> dropped_ = 0;
};

}  // namespace morvane
