/*
 * Turns a plain domain list into a blocker with two outlets: direct answers about one host or URL,
 * and JSON text for WebKit content-rule lists. The constructor fills a vector that keeps file
 * order and a set for lookup, and nothing shown changes them later. A host question climbs from
 * the host to its parent domains, sorts the entry it finds as ad or tracker, and then asks the
 * site's options. The static functions work apart from that state: they cut the user's lists into
 * pieces, write each as JSON, and make and read back the identifiers that tie the pieces together.
 */
#include "MorvaneCore/ContentBlocking/MobileBlocklist.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

// Matched anywhere in a name, not just at a label. The closing dot in entries such as "log." keeps
// "login.example" from counting as a tracker.
constexpr std::string_view trackerMarkers[] = {"analytic", "track", "metric", "telemetry", "pixel", "beacon", "stats",
                                               "statistic", "insight", "measure", "collect", "segment", "tagmanager",
                                               "counter", "audience", "fingerprint", "log.", "logs.", "rum.", "events."};

// Lower case only, so callers must lowercase first. Of the characters let through, only the dot
// has a meaning in a regex, and rulesJSON escapes it.
bool plainDomain(std::string_view domain) {
    return !domain.empty() && std::ranges::all_of(domain, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

// The whole text must be one number: "12x" stops short of the end and an overflowing value reports
// an error, and both give nullopt. A leading minus is accepted, so the caller checks the range.
std::optional<std::int64_t> decimal(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

MobileBlocklist::MobileBlocklist(std::string_view text) {
    for (std::string_view line : ParsedBlocklist::lines(text)) {
        std::string domain = Text::lowercased(Text::trimmingWhitespace(line));
        if (domain.empty() || domain.starts_with("#")) continue;
        // The set takes a copy before the string is moved into the vector; swapped, the set would
        // receive a moved-from string. Duplicate lines collapse in the set but stay in the vector.
        lookup_.insert(domain);
        domains_.push_back(std::move(domain));
    }
}

// Expects a lower-case name, since the markers are compared as they stand. Whatever matches no
// marker is an ad, so each domain has exactly one kind: "pixel.example.com" is a tracker,
// "ads.example.com" an ad.
MobileBlocklist::Kind MobileBlocklist::kind(std::string_view domain) {
    for (auto marker : trackerMarkers)
        if (domain.find(marker) != std::string_view::npos) return Kind::trackers;
    return Kind::ads;
}

std::vector<std::string> MobileBlocklist::domains(Kind wanted) const {
    std::vector<std::string> out;
    for (const auto& domain : domains_)
        if (kind(domain) == wanted) out.push_back(domain);
    return out;
}

// Tries the full host, then drops one leading label at a time, so the longest listed name wins.
// "a.b.example.com" is looked up as itself, then "b.example.com", then "example.com". `rest` is a
// view into `name`, which must stay alive and unchanged through the loop.
std::optional<std::string> MobileBlocklist::listedDomain(std::string_view host) const {
    std::string name = Text::lowercased(host);
    std::string_view rest = name;
    while (true) {
        if (auto at = lookup_.find(std::string(rest)); at != lookup_.end()) return *at;
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(dot + 1);
        // A parent without a dot is not looked up, so a "com" line matches the host "com" alone
        // and not everything under it.
        if (rest.find('.') == std::string_view::npos) return std::nullopt;
    }
}

bool MobileBlocklist::stops(std::string_view host, const MobileSiteOptions& options) const {
    auto listed = listedDomain(host);
    if (!listed) return false;
    // The kind comes from the listed entry, not from the host asked about: "stats.example.com"
    // caught by the entry "example.com" obeys blockAds.
    return kind(*listed) == Kind::trackers ? options.blockTrackers : options.blockAds;
}

bool MobileBlocklist::stops(std::string_view url, std::optional<std::string_view> pageHost, const MobileSiteOptions& options,
                            const FilterList& filters, FilterList::RequestType type) const {
    // A URL that does not parse or has no host is let through.
    auto parsed = URL::parse(url);
    if (!parsed) return false;
    auto host = parsed->host();
    if (!host) return false;
    if (stops(*host, options)) return true;
    // The filter list belongs to ad blocking. A host listed as a tracker, with tracker blocking
    // off, still reaches the filters when blockAds is on.
    if (!options.blockAds) return false;
    std::optional<std::string> page;
    // The lowered page host needs storage of its own, because the filter call below receives only
    // a view of it.
    if (pageHost) page = Text::lowercased(*pageHost);
    return filters.blocks(url, page ? std::optional<std::string_view>(*page) : std::nullopt, type);
}

std::string MobileBlocklist::rulesJSON(const std::vector<std::string>& blocking) {
    std::string out = "[";
    for (const auto& domain : blocking) {
        if (!plainDomain(domain)) continue;
        // The comma depends on what has been written, not on the position in the list, so a
        // skipped domain leaves no stray comma behind.
        if (out.size() > 1) out += ',';
        out += R"({"trigger":{"url-filter":"^[^:]+://+([^:/]+\\.)?)";
        for (char c : domain) {
            // Two backslashes in the JSON become one in the regex: "ads.example" is written as
            // "ads\\.example" and read as a literal dot.
            if (c == '.') out += "\\\\";
            out += c;
        }
        // The closing [:/] makes the name end there, so a rule for "example.com" does not hit
        // "example.community". Only third-party loads are blocked, so a listed site can still be
        // opened itself.
        out += R"([:/]","load-type":["third-party"]},"action":{"type":"block"}})";
    }
    out += ']';
    return out;
}

// The filter rules arrive as array elements without brackets, so this adds the brackets, or takes
// the closing one off the domain array and appends to it.
std::string MobileBlocklist::adsRulesJSON(const std::vector<std::string>& domains, const FilterList& filters) {
    const std::string rules = filters.contentRulesJSON();
    if (rules.empty()) return rulesJSON(domains);
    if (domains.empty()) return "[" + rules + "]";
    std::string out = rulesJSON(domains);
    out.pop_back();
    // If rulesJSON refused every domain, only "[" is left here, and a comma would make the JSON
    // invalid.
    if (out.size() > 1) out += ',';
    return out + rules + "]";
}

// All selectors share one rule, joined as a CSS selector list. Backslashes and quotes are escaped
// after joining, so a[href="x"] becomes a[href=\"x\"] inside the JSON string.
std::string MobileBlocklist::cookieBannerRulesJSON(const std::vector<std::string>& selectors) {
    std::string joined;
    for (const auto& selector : selectors) {
        if (!joined.empty()) joined += ", ";
        joined += selector;
    }
    std::string escaped;
    for (char c : joined) {
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    return R"([{"trigger":{"url-filter":".*"},"action":{"type":"css-display-none","selector":")" + escaped + R"("}}])";
}

// With a chunk size of 50000, 120000 domains give chunks of 50000, 50000 and 20000. An empty list
// gives no chunks.
std::vector<std::vector<std::string>> MobileBlocklist::customChunks(const std::vector<std::string>& domains) {
    std::vector<std::vector<std::string>> out;
    for (std::size_t start = 0; start < domains.size(); start += customChunkSize)
        out.emplace_back(domains.begin() + static_cast<std::ptrdiff_t>(start),
                         domains.begin() + static_cast<std::ptrdiff_t>(std::min(domains.size(), start + customChunkSize)));
    return out;
}

std::vector<MobileBlocklist::CustomRuleList> MobileBlocklist::customRuleLists(const std::vector<std::string>& domains,
                                                                              const std::vector<FilterList>& filters, std::int64_t chunkSize) {
    std::vector<CustomRuleList> out;
    for (auto& chunk : customChunks(domains)) out.push_back({std::move(chunk)});
    // A step of zero would keep the loops below from advancing, so a chunk size under 1 returns
    // the domain lists alone.
    if (chunkSize < 1) return out;
    for (const auto& list : filters) {
        FilterList::Written written = list.written();
        std::vector<FilterList::Rule> rules = std::move(written.cancellable);
        rules.insert(rules.end(), std::make_move_iterator(written.hiding.begin()), std::make_move_iterator(written.hiding.end()));
        std::vector<FilterList::Rule> exceptions = std::move(written.exceptions);
        // Exceptions are repeated in each chunk and so count against its size: 50000 rules plus
        // the 100000 kept here make the 150000 of maxRulesPerList.
        if (exceptions.size() > maxExceptionsPerChunk) exceptions.erase(exceptions.begin() + static_cast<std::ptrdiff_t>(maxExceptionsPerChunk), exceptions.end());
        const auto size = static_cast<std::size_t>(chunkSize);
        for (std::size_t start = 0; start < rules.size(); start += size) {
            const auto end = rules.begin() + static_cast<std::ptrdiff_t>(std::min(rules.size(), start + size));
            out.push_back({CustomRuleList::Filters{std::vector<FilterList::Rule>(rules.begin() + static_cast<std::ptrdiff_t>(start), end), exceptions}});
        }
        // Rules no exception cancels go in lists of their own, without the exceptions.
        const auto& important = written.important;
        for (std::size_t start = 0; start < important.size(); start += size) {
            const auto end = important.begin() + static_cast<std::ptrdiff_t>(std::min(important.size(), start + size));
            out.push_back({CustomRuleList::Filters{std::vector<FilterList::Rule>(important.begin() + static_cast<std::ptrdiff_t>(start), end), {}}});
        }
    }
    return out;
}

std::string MobileBlocklist::CustomRuleList::json() const {
    if (const auto* domains = std::get_if<std::vector<std::string>>(&content)) return rulesJSON(*domains);
    const auto& filters = std::get<Filters>(content);
    std::vector<FilterList::Rule> all = filters.rules;
    // Exceptions go last because a WebKit content-rule exception cancels only rules that stand
    // before it in the same list.
    all.insert(all.end(), filters.exceptions.begin(), filters.exceptions.end());
    return FilterList::json(all);
}

// Counts each domain, even one that rulesJSON leaves out, so the result can exceed the number of
// rules written.
std::size_t MobileBlocklist::CustomRuleList::ruleCount() const {
    if (const auto* domains = std::get_if<std::vector<std::string>>(&content)) return domains->size();
    const auto& filters = std::get<Filters>(content);
    return filters.rules.size() + filters.exceptions.size();
}

// Index 1 of 3 under the key "k" gives "morvane-custom-rules-k-1of3". The index starts at 0, and
// compiledRuleLists parses this exact form, so the two must change together.
std::string MobileBlocklist::ruleListIdentifier(std::string_view key, std::int64_t index, std::int64_t count) {
    return "morvane-custom-rules-" + std::string(key) + "-" + std::to_string(index) + "of" + std::to_string(count);
}

// Gives the identifiers for `key` in index order, but only if the set is complete. Identifiers
// with another prefix are passed over, while one malformed entry under this prefix fails the whole
// call.
std::optional<std::vector<std::string>> MobileBlocklist::compiledRuleLists(std::string_view key, const std::vector<std::string>& identifiers) {
    const std::string prefix = "morvane-custom-rules-" + std::string(key) + "-";
    std::map<std::int64_t, std::string> byIndex;
    std::optional<std::int64_t> count;
    for (const auto& identifier : identifiers) {
        if (!identifier.starts_with(prefix)) continue;
        std::vector<std::string_view> pieces;
        std::string_view rest = std::string_view(identifier).substr(prefix.size());
        // Splits at each "o" and drops empty pieces, so "1of3" becomes "1" and "f3".
        for (std::size_t start = 0; start <= rest.size();) {
            const std::size_t at = std::min(rest.find('o', start), rest.size());
            if (at > start) pieces.push_back(rest.substr(start, at - start));
            start = at + 1;
        }
        if (pieces.size() != 2 || !pieces[1].starts_with("f")) return std::nullopt;
        const auto index = decimal(pieces[0]);
        const auto total = decimal(pieces[1].substr(1));
        if (!index || !total || *total < 1 || *index < 0 || *index >= *total || (count && *count != *total)) return std::nullopt;
        count = total;
        byIndex[*index] = identifier;
    }
    // Each index is already known to lie in 0 to count - 1 and the map holds it once, so an equal
    // size proves there is no gap.
    if (!count || static_cast<std::int64_t>(byIndex.size()) != *count) return std::nullopt;
    std::vector<std::string> out;
    // The map sorts by number, so list 10 follows list 9 rather than list 1.
    for (auto& [index, identifier] : byIndex) out.push_back(std::move(identifier));
    return out;
}

// The custom lists depend on blockAds alone. With ads and cookie banners on, trackers off and
// `custom` at 2, the result is "ads", "custom-0", "custom-1", "cookie-banners".
std::vector<std::string> MobileBlocklist::ruleLists(const MobileSiteOptions& options, std::int64_t custom) {
    std::vector<std::string> out;
    if (options.blockAds) {
        out.emplace_back("ads");
        for (std::int64_t i = 0; i < custom; ++i) out.push_back(customRuleListName(i));
    }
    if (options.blockTrackers) out.emplace_back("trackers");
    if (options.blockCookieBanners) out.emplace_back("cookie-banners");
    return out;
}

}  // namespace morvane
