/*
 * Turns a block list's text into either plain domains or a set of filters, with counts of applied
 * and skipped rules. CachedBlocklistRules stores the list text under three header lines, and its
 * read and text methods must agree on that layout. When a kept list is loaded, the stored text is
 * parsed again if it belongs to the same fetch; otherwise the kept domains are used alone.
 */
#include "MorvaneCore/ContentBlocking/BlocklistRules.h"

#include <algorithm>
#include <unordered_set>

#include <nettle/sha2.h>

#include "MorvaneCore/ContentBlocking/CustomBlocklist.h"
#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/Foundation/ISO8601.h"

namespace morvane {

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

}  // namespace

// Gives none unless the three header lines stand in order and the date can be read.
std::optional<CachedBlocklistRules> CachedBlocklistRules::read(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (pieces.size() < 3) {
        const std::size_t at = text.find('\n', start);
        if (at == std::string_view::npos) break;
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    const std::string_view rest = text.substr(start);
    // This must be settled before the next line adds a piece, or a fetch line without a line break
    // would also be returned as list text.
    const bool hasRest = pieces.size() == 3;
    if (pieces.size() == 2) pieces.push_back(rest);  // the fetch line ends the text
    if (pieces.size() < 3 || pieces[0] != firstLine || !pieces[1].starts_with("! url: ") || !pieces[2].starts_with("! fetched: ")) return std::nullopt;
    auto fetched = ISO8601::date(pieces[2].substr(11));
    if (!fetched) return std::nullopt;
    return CachedBlocklistRules{std::string(pieces[1].substr(7)), *fetched, hasRest ? std::string(rest) : std::string()};
}

std::string CachedBlocklistRules::text() const {
    std::string address = url;
    // A line break inside the address would push the fetch line down and make the file unreadable
    // to read.
    std::ranges::replace(address, '\n', ' ');
    std::ranges::replace(address, '\r', ' ');
    return std::string(firstLine) + "\n! url: " + address + "\n! fetched: " + ISO8601::text(fetched) + "\n" + listText;
}

std::string CachedBlocklistRules::fileName(std::string_view url) {
    std::string name = CustomBlocklist::cacheFileName(url);
    // Drops the last four characters, so it relies on cacheFileName ending in an extension of that
    // length.
    return name.substr(0, name.size() - 4) + ".rules.txt";
}

// The order of the lists changes the key. {"ab", "c"} is hashed as "2:ab1:c" and {"a", "bc"} as
// "1:a2:bc". The first 16 bytes of the digest give 32 hex digits.
std::string CachedBlocklistRules::ruleListKey(const std::vector<std::string>& ruleListsJSON) {
    sha256_ctx context;
    sha256_init(&context);
    for (const auto& list : ruleListsJSON) {
        // Each list's length goes first, so no two ways of cutting the same text share a key.
        const std::string length = std::to_string(list.size()) + ":";
        sha256_update(&context, length.size(), reinterpret_cast<const std::uint8_t*>(length.data()));
        sha256_update(&context, list.size(), reinterpret_cast<const std::uint8_t*>(list.data()));
    }
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    static constexpr char digits[] = "0123456789abcdef";
    std::string key;
    for (std::size_t i = 0; i < 16; ++i) {
        key += digits[digest[i] >> 4];
        key += digits[digest[i] & 15];
    }
    return key;
}

bool CachedBlocklistRules::belongs(const CachedBlocklist& kept) const {
    // Times are compared as written text, because that is all the file holds of them.
    return url == kept.url && ISO8601::text(fetched) == ISO8601::text(kept.fetched);
}

BlocklistRules::BlocklistRules(std::string_view text) {
    using Kind = ParsedBlocklist::Line::Kind;
    // Whether the list holds any filters is known only after the last line, so hosts are gathered
    // both as domains and as material for filter lines.
    std::unordered_set<std::string> seenDomains, seenHostNames;
    std::vector<std::string> filterLines, hostRuleLines, hostNames;
    std::int64_t ruleLines = 0, unusable = 0;
    for (std::string_view raw : ParsedBlocklist::lines(text)) {
        const std::string_view line = ParsedBlocklist::trimmed(raw);
        if (line.empty()) continue;
        const auto kind = ParsedBlocklist::classify(line);
        if (kind.kind == Kind::comment && kind.title && !title) title = kind.title;
        if (kind.kind == Kind::hosts)
            for (const auto& host : kind.hosts)
                if (seenDomains.insert(host).second) domains.push_back(host);
        if (kind.kind == Kind::rule) ++ruleLines;

        // Cosmetic lines are taken first, whatever kind classify gave them, so they reach the
        // filter parser.
        if (!line.starts_with("!") && FilterList::cosmetic(line)) {
            filterLines.emplace_back(line);
        } else if (kind.kind == Kind::hosts && kind.adBlockForm) {
            hostRuleLines.emplace_back(line);
        } else if (kind.kind == Kind::hosts) {
            for (const auto& host : kind.hosts)
                if (seenHostNames.insert(host).second) hostNames.push_back(host);
        } else if (kind.kind == Kind::rule) {
            if (kind.usable)
                filterLines.emplace_back(line);
            else
                ++unusable;
        }
    }

    FilterList rules(joined(filterLines));
    // Without any filter the list stays a plain host list: 3 distinct hosts and 2 unusable rule
    // lines give 3 applied and 2 skipped.
    if (rules.blockingCount() == 0 && rules.hidingCount() == 0 && rules.exceptionCount() == 0) {
        appliedRules = static_cast<std::int64_t>(domains.size());
        skippedRules = ruleLines;
        return;
    }
    std::vector<std::string> hostLines;
    hostLines.reserve(hostNames.size() + hostRuleLines.size());
    // A bare host becomes a filter for third-party requests only, while hosts already in ad-block
    // form keep their own wording.
    for (const auto& host : hostNames) hostLines.push_back("||" + host + "^$third-party");
    hostLines.insert(hostLines.end(), hostRuleLines.begin(), hostRuleLines.end());
    filters = rules.merging(FilterList(joined(hostLines)));
    // The hosts now live in the filters, so keeping them here as well would hold them twice.
    domains.clear();
    appliedRules = filters.appliedRules();
    const auto exceptions = static_cast<std::int64_t>(filters.exceptionCount());
    // The signed count lets the difference fall below zero and be raised to 0; 5 exceptions over
    // the limit add 5.
    skippedRules = filters.skippedRules() + unusable + std::max<std::int64_t>(0, exceptions - maxExceptions);
}

BlocklistRules::BlocklistRules(std::vector<std::string> domains, std::int64_t skippedRules, std::optional<std::string> title)
    : title(std::move(title)), domains(std::move(domains)), skippedRules(skippedRules) {
    // The parameter of the same name has been moved from, so the size must come from the member.
    appliedRules = static_cast<std::int64_t>(this->domains.size());
}

BlocklistRules BlocklistRules::loading(const CachedBlocklist& kept, const std::optional<CachedBlocklistRules>& rulesFile) {
    if (rulesFile && rulesFile->belongs(kept)) return BlocklistRules(rulesFile->listText);
    return BlocklistRules(kept.domains, kept.skippedRules, kept.title);
}

// True when the filters hold something that the domains alone could not bring back on the next
// load.
bool BlocklistRules::keepsRulesFile(const BlocklistRules& rules) {
    return rules.filters.blockingCount() > 0 || rules.filters.hidingCount() > 0 || rules.filters.exceptionCount() > 0;
}

}  // namespace morvane
