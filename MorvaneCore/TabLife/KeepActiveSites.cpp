/*
 * Turns typed or stored site entries into a cleaned host plus a scope, and answers from that pair
 * whether a page's host is covered. Matching, adding, tidying and the engine's patterns all rest
 * on the same parsing, so an entry means the same in each of them. The list is exchanged with the
 * engine in two directions: chromeDiscardExceptions works out what to write, and adoptChromeEdits
 * compares what the engine holds with what was last written to find the user's own changes.
 */
#include "MorvaneCore/TabLife/KeepActiveSites.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::KeepActiveSites {

namespace {

// "example.com." and "example.com" name the same host, so stored hosts and candidates both pass
// through here before they are compared.
std::string withoutTrailingDots(std::string host) {
    while (!host.empty() && host.back() == '.') host.pop_back();
    return host;
}

bool hasWhiteSpace(std::string_view text) {
    for (const std::string& character : Text::graphemes(text))
        if (Text::isWhitespaceOrNewline(Text::firstScalar(character))) return true;
    return false;
}

// The parsed host and the effective scope of an entry.
std::optional<Parsed> effective(const KeepActiveSite& site) {
    // The prefix's scope stands and the entry's flag fills it only when open. The scope in the
    // result therefore always has a value, which is why callers dereference it without a check.
    auto parsed = parse(site.host);
    if (!parsed) return std::nullopt;
    if (!parsed->includesSubdomains) parsed->includesSubdomains = site.includesSubdomains;
    return parsed;
}

}  // namespace

std::optional<Parsed> parse(std::string_view typed) {
    std::string text = Text::lowercased(Text::trimmingWhitespaceAndNewlines(typed));
    std::optional<bool> scope;
    std::string_view rest = text;
    if (rest.starts_with("[*.]")) {
        rest.remove_prefix(4);
        scope = true;
    } else if (rest.starts_with("*.")) {
        rest.remove_prefix(2);
        scope = true;
    } else if (rest.starts_with(".")) {
        rest.remove_prefix(1);
        scope = false;
    }
    // The prefix is already gone here, so "*.example.com" passes this test while "a.*.com" is
    // refused.
    if (rest.empty() || rest.find('*') != std::string_view::npos || hasWhiteSpace(rest)) return std::nullopt;
    // A scheme is put in front of bare text so that the URL parser can split off path and port:
    // "*.example.com/mail" leaves "example.com/mail" and ends as host "example.com" with
    // subdomains included.
    std::string address = rest.find("://") != std::string_view::npos ? std::string(rest) : "https://" + std::string(rest);
    auto url = URL::parse(address);
    if (!url) return std::nullopt;
    auto host = url->host();
    if (!host) return std::nullopt;
    std::string cleaned = withoutTrailingDots(Text::lowercased(*host));
    // Only one leading dot counts as a prefix; a host that still starts with a dot, or consisted
    // of dots alone, names no site.
    if (cleaned.empty() || cleaned.starts_with(".")) return std::nullopt;
    return Parsed{cleaned, scope};
}

std::optional<std::string> normalizedHost(const KeepActiveSite& site) {
    auto parsed = parse(site.host);
    return parsed ? std::optional(parsed->host) : std::nullopt;
}

bool includesSubdomains(const KeepActiveSite& site) {
    auto parsed = effective(site);
    // An entry whose host does not parse still reports its stored flag, though it matches nothing.
    return parsed ? *parsed->includesSubdomains : site.includesSubdomains;
}

bool isAddress(std::string_view host) {
    if (host.find(':') != std::string_view::npos) return true;
    for (const std::string& character : Text::graphemes(host)) {
        if (character == ".") continue;
        if (!Text::isNumeric(Text::firstScalar(character))) return false;
    }
    return true;
}

bool matches(const KeepActiveSite& site, std::string_view host) {
    auto parsed = effective(site);
    if (!parsed) return false;
    std::string candidate = withoutTrailingDots(Text::lowercased(host));
    if (candidate == parsed->host) return true;
    // An address has no subdomains, so it matches by equality alone, whatever its scope says.
    return *parsed->includesSubdomains && !isAddress(parsed->host) && hostIsBelow(candidate, parsed->host);
}

bool matchesURL(const KeepActiveSite& site, std::string_view text) {
    auto url = URL::parse(text);
    if (!url) return false;
    auto host = url->host();
    return host && matches(site, *host);
}

std::optional<std::string> chromePattern(const KeepActiveSite& site) {
    auto parsed = effective(site);
    if (!parsed) return std::nullopt;
    if (*parsed->includesSubdomains || isAddress(parsed->host)) return parsed->host;
    return "." + parsed->host;
}

std::string scopeLabel(const KeepActiveSite& site) {
    return includesSubdomains(site) ? "and its subdomains" : "this address only";
}

bool keepsActive(const std::vector<KeepActiveSite>& sites, std::string_view url) {
    return std::any_of(sites.begin(), sites.end(), [&](const KeepActiveSite& site) { return matchesURL(site, url); });
}

std::optional<KeepActiveSite> add(std::vector<KeepActiveSite>& sites, std::string_view text, bool subdomains) {
    auto parsed = parse(text);
    if (!parsed) return std::nullopt;
    // A scope typed as a prefix wins over the caller's choice: ".example.com" covers the host
    // alone even when subdomains is true.
    KeepActiveSite entry{UUID::random(), parsed->host, parsed->includesSubdomains.value_or(subdomains)};
    for (const KeepActiveSite& existing : sites) {
        auto other = effective(existing);
        // Host and scope together make a repeat, so one host may be listed once with subdomains
        // and once without.
        if (other && other->host == entry.host && *other->includesSubdomains == entry.includesSubdomains)
            return std::nullopt;
    }
    sites.push_back(entry);
    return entry;
}

// Rewrites each entry without its prefix, moving the scope into the flag: "*.Example.com" with the
// flag off becomes "example.com" with it on. Ids survive, entries that do not parse are dropped,
// and of repeats the first stays.
void tidy(std::vector<KeepActiveSite>& sites) {
    std::vector<KeepActiveSite> out;
    for (const KeepActiveSite& site : sites) {
        auto parsed = effective(site);
        if (!parsed) continue;
        KeepActiveSite rewritten{site.id, parsed->host, *parsed->includesSubdomains};
        bool repeated = std::any_of(out.begin(), out.end(), [&](const KeepActiveSite& kept) {
            return kept.host == rewritten.host && kept.includesSubdomains == rewritten.includesSubdomains;
        });
        if (!repeated) out.push_back(rewritten);
    }
    sites = std::move(out);
}

std::string chromeTimeStamp(std::chrono::system_clock::time_point time) {
    // Shifts the count from the 1970 epoch to the 1601 one; the 1970 epoch itself gives
    // "11644473600000000".
    constexpr std::int64_t epochOffset = 11644473600LL * 1000000LL;
    auto micro = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    return std::to_string(micro + epochOffset);
}

std::optional<std::map<std::string, std::string>> chromeDiscardExceptions(const std::vector<KeepActiveSite>& sites,
                                                                         const nlohmann::json& current,
                                                                         std::chrono::system_clock::time_point now) {
    std::set<std::string> wanted;
    for (const KeepActiveSite& site : sites)
        if (auto pattern = chromePattern(site)) wanted.insert(*pattern);
    std::set<std::string> present;
    if (current.is_object())
        for (const auto& [key, value] : current.items()) present.insert(key);
    // Only the patterns are compared, so a differing time stamp alone causes no write. Anything
    // but a JSON object counts as an empty list.
    if (wanted == present) return std::nullopt;

    std::string stamp = chromeTimeStamp(now);
    std::map<std::string, std::string> out;
    for (const std::string& pattern : wanted) {
        auto it = current.is_object() ? current.find(pattern) : current.end();
        // A pattern the engine already had keeps its stamp; a new one, or one whose value is not
        // text, gets the present time.
        out[pattern] = it != current.end() && it->is_string() ? it->get<std::string>() : stamp;
    }
    return out;
}

bool adoptChromeEdits(std::vector<KeepActiveSite>& sites, const std::set<std::string>& current,
                      const std::set<std::string>& lastWritten) {
    const std::vector<KeepActiveSite> before = sites;
    // Having been written earlier and now being absent is what marks a removal by the user. A site
    // added here but not yet written is not in lastWritten and therefore stays.
    std::erase_if(sites, [&](const KeepActiveSite& site) {
        auto pattern = chromePattern(site);
        return pattern && lastWritten.contains(*pattern) && !current.contains(*pattern);
    });
    for (const std::string& pattern : current)  // a std::set is in ascending order
        if (!lastWritten.contains(pattern)) add(sites, pattern, true);
    // Compared with the copy taken at the start, so a pattern that add refused does not count as a
    // change.
    return sites != before;
}

}  // namespace morvane::KeepActiveSites
