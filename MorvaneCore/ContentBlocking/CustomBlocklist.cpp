/*
 * Handles the block lists a user adds by address: checking and adding an address, comparing two
 * sets of lists, deciding which are due for another fetch, and building the keys, file names and
 * captions that go with them. The functions keep no state, so lists, fetch times and the current
 * time are passed in. A list is known by its exact address text, which must be the same string in
 * the settings and in the map of fetch times.
 */
#include "MorvaneCore/ContentBlocking/CustomBlocklist.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <unordered_set>

#include "MorvaneCore/ContentBlocking/BlocklistRules.h"
#include "MorvaneCore/Foundation/FNV1a.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::CustomBlocklist {

namespace {

// Begins with its own separator, so it can be appended as it is, and is empty when nothing was
// skipped.
std::string skippedTail(std::int64_t skippedRules, std::string_view app) {
    if (skippedRules < 1) return {};
    return " \u00B7 " + grouped(skippedRules) + (skippedRules == 1 ? " rule " : " rules ") + std::string(app) + " can\u2019t use";
}

Addition added(const URL& url, const std::vector<std::string>& lists) {
    const std::string& text = url.absoluteString();
    // The address list is left empty in this case, so a caller must not store it over its own.
    if (std::ranges::find(lists, text) != lists.end()) return {Addition::Kind::alreadyAdded, {}};
    auto out = lists;
    out.push_back(text);
    return {Addition::Kind::added, std::move(out)};
}

}  // namespace

std::optional<URL> listURL(std::string_view typed) {
    std::string text = Text::trimmingWhitespaceAndNewlines(typed);
    if (text.empty() || Text::words(text).size() != 1) return std::nullopt;  // no white space inside
    if (text.find("://") == std::string::npos) text = "https://" + text;
    auto url = URL::parse(text);
    if (!url) return std::nullopt;
    if (url->hasScheme("https") || url->hasScheme("http")) {
        const auto host = url->host();
        // The host needs a dot inside it, so "localhost" and "example." are refused.
        if (!host || host->find('.') == std::string::npos || host->front() == '.' || host->back() == '.') return std::nullopt;
    } else if (url->hasScheme("file")) {
        if (url->path().empty()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return url;
}

Addition adding(std::string_view text, const std::vector<std::string>& lists, bool httpsOnly) {
    auto url = listURL(text);
    // The default result has the kind "invalid". Typed text cannot add a file; the overload that
    // takes a URL makes no such check.
    if (!url || url->isFileURL() || (httpsOnly && !url->hasScheme("https"))) return {};
    return added(*url, lists);
}

Addition adding(const URL& url, const std::vector<std::string>& lists) { return added(url, lists); }

// The added lists keep the order of "now", while the removed ones come out sorted.
Changes changes(const std::vector<std::string>& old, const std::vector<std::string>& now) {
    const std::unordered_set<std::string> oldSet(old.begin(), old.end()), nowSet(now.begin(), now.end());
    Changes out;
    for (const auto& list : old)
        if (!nowSet.contains(list)) out.removed.insert(list);
    for (const auto& list : now)
        if (!oldSet.contains(list)) out.added.push_back(list);
    return out;
}

std::int64_t refreshAge(bool atLaunch) { return atLaunch ? 86400 : 604800; }

bool isDue(Date fetched, Date now, bool atLaunch) {
    const auto age = now - fetched;
    // A negative age means the fetch time lies in the future, as after the clock was set back. The
    // list is then due at once instead of waiting for the clock to catch up.
    return age < Date::duration::zero() || age >= std::chrono::seconds(refreshAge(atLaunch));
}

std::vector<std::string> due(const std::vector<std::string>& lists, const std::map<std::string, Date>& fetched, Date now, bool atLaunch) {
    std::vector<std::string> out;
    for (const auto& list : lists) {
        auto at = fetched.find(list);
        // A list with no fetch time has not been fetched yet and is due.
        if (at == fetched.end() || isDue(at->second, now, atLaunch)) out.push_back(list);
    }
    return out;
}

Date fetchTime(Date now) { return std::chrono::floor<std::chrono::seconds>(now); }

// Gives one "address seconds" entry for each fetched list, so the key changes when a list is
// fetched again, added, removed or moved. Lists without a fetch time are left out.
std::vector<std::string> engineKey(const std::vector<std::string>& lists, const std::map<std::string, Date>& fetched) {
    std::vector<std::string> out;
    for (const auto& list : lists) {
        auto at = fetched.find(list);
        if (at == fetched.end()) continue;
        // Whole seconds and the fraction apart, so a quarter second stays exactly .25.
        const auto since = at->second.time_since_epoch();
        const auto whole = std::chrono::floor<std::chrono::seconds>(since);
        const double seconds = static_cast<double>(whole.count()) + std::chrono::duration<double>(since - whole).count();
        char buffer[64];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed).ptr;
        std::string number(buffer, end);
        // Whole numbers are written without a point, so 700 becomes "700.0" and the entries share
        // one form.
        if (number.find('.') == std::string::npos) number += ".0";
        out.push_back(list + " " + number);
    }
    return out;
}

std::vector<std::string> merged(const std::vector<std::vector<std::string>>& lists) {
    std::unordered_set<std::string> seen;
    std::vector<std::string> out;
    for (const auto& list : lists)
        for (const auto& address : list)
            if (seen.insert(address).second) out.push_back(address);
    return out;
}

std::string cacheFileName(std::string_view url) { return fnv1a64Hex(url) + ".txt"; }

std::string grouped(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: in "12345" at index 2, with
        // 3 left, giving "12,345".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string summary(std::int64_t domains, std::int64_t skippedRules, std::string_view app) {
    return (domains == 1 ? std::string("1 domain") : grouped(domains) + " domains") + skippedTail(skippedRules, app);
}

std::string summary(const BlocklistRules& rules) {
    // A list with filter rules has its domains folded into them and the domain list empty, so its
    // caption counts rules instead.
    if (!rules.hasFilterRules()) return summary(static_cast<std::int64_t>(rules.domains.size()), rules.skippedRules, "Morvane");
    return (rules.appliedRules == 1 ? std::string("1 rule") : grouped(rules.appliedRules) + " rules") + skippedTail(rules.skippedRules, "Morvane");
}

}  // namespace morvane::CustomBlocklist
