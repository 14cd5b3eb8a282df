/*
 * Builds the suggestion list under the address field and works out where a chosen row leads. Typed
 * text is matched against known sites, then joined with a row for the text itself and with the
 * completions parsed from a suggestion service's reply. Page keys keep one page from matching
 * twice, and lower-cased texts do the same for completions. The destination functions then turn a
 * row, or bare text, into an address.
 */
#include "MorvaneCore/Search/MobileSuggestions.h"
#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/SiteHost.h"

#include <unordered_set>

#include <nlohmann/json.hpp>
#include <unicode/utf8.h>

#include "MorvaneCore/Search/SearchQueryEncoding.h"
#include "MorvaneCore/Search/SearchText.h"
#include "MorvaneCore/Search/TypedURL.h"

namespace morvane {

namespace {

std::string_view caseName(MobileSuggestions::Row::Kind::Case kind) {
    switch (kind) {
        case MobileSuggestions::Row::Kind::Case::site: return "site";
        case MobileSuggestions::Row::Kind::Case::search: return "search";
        case MobileSuggestions::Row::Kind::Case::address: return "address";
    }
    return "search";
}



bool isUTF8(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i forward itself and gives a negative value for an ill-formed sequence,
        // which is why the loop has no step of its own.
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

MobileSuggestions::Row siteRow(const MobileSuggestions::Site& site) {
    auto text = SearchText::trimWhitespaceAndNewlines(site.title);
    if (text.empty()) {
        auto parsed = URL::parse(site.url);
        std::string host = site.url;
        // An address without a scheme is shown whole, as is one without a host.
        if (parsed && parsed->scheme()) host = parsed->host().value_or(site.url);
        text = std::string(withoutLeadingWWW(host));
    }
    return {MobileSuggestions::Row::Kind::site(site.url), std::move(text), 0, site.place};
}

}  // namespace

namespace MobileSuggestions {

const std::vector<std::string> starterQueries{
    "how do i make my boss like me",
    "who is better lebron or bronny",
    "tips for seasonal depression",
    "will tiktok be banned",
};

std::string Row::id() const {
    std::string out(caseName(kind.kind));
    if (kind.kind == Kind::Case::site) out += "(" + kind.url + ")";
    out += "|";
    out += text;
    return out;
}

std::vector<Row> rows(std::string_view typed, std::span<const std::string> completionTexts, std::span<const Site> sites, int limit) {
    const auto text = SearchText::trimSpacesAndTabs(typed);
    if (text.empty()) return {};
    const auto matches = siteMatches(text, sites);
    // One place is held back for the typed row: with a limit of 3, at most two sites are kept, or
    // fewer if maxSiteRows is lower. The outer max stops a negative number from turning into a
    // huge size.
    const auto keep = static_cast<std::size_t>(std::max(0, std::min(maxSiteRows, limit - 1)));
    std::vector<Row> siteRows;
    for (const auto* list : {&matches.byHost, &matches.byTitle}) {
        for (const auto& site : *list) {
            // Leaves the inner loop only; the second list then stops at once because the count is
            // still reached.
            if (siteRows.size() >= keep) break;
            siteRows.push_back(siteRow(site));
        }
    }
    Row typedRow{TypedURL::looksLikeURL(text, false) ? Row::Kind::address() : Row::Kind::search(), text, 0, std::nullopt};

    std::vector<Row> result;
    // A site whose host begins with the typed text goes above the typed row; title matches alone
    // stay below it. The second test protects front() when no site row was allowed.
    if (!matches.byHost.empty() && !siteRows.empty()) {
        result.push_back(siteRows.front());
        result.push_back(typedRow);
        result.insert(result.end(), siteRows.begin() + 1, siteRows.end());
    } else {
        result.push_back(typedRow);
        result.insert(result.end(), siteRows.begin(), siteRows.end());
    }

    const auto lowerTyped = SearchText::lowercased(text);
    const auto typedLength = SearchText::characterCount(text);
    // Starts with the typed text, so a completion that merely repeats it is not listed again.
    std::unordered_set<std::string> listed{SearchText::composed(lowerTyped)};
    for (const auto& completion : completionTexts) {
        if (static_cast<int>(result.size()) >= limit) break;
        auto trimmed = SearchText::trimSpacesAndTabs(completion);
        if (trimmed.empty()) continue;
        const auto lower = SearchText::lowercased(trimmed);
        if (!listed.insert(SearchText::composed(lower)).second) continue;
        // Counts the leading characters shared with the typed text: for "red", the completion "Red
        // fox" gets 3 and "best red shoes" gets 0.
        const auto prefix = SearchText::hasCharacterPrefix(lower, lowerTyped) ? typedLength : 0;
        result.push_back({Row::Kind::search(), std::move(trimmed), prefix, std::nullopt});
    }
    return result;
}

SiteMatches siteMatches(std::string_view typed, std::span<const Site> sites) {
    SiteMatches matches;
    const auto query = SearchText::lowercased(SearchText::trimSpacesAndTabs(typed));
    if (query.empty()) return matches;
    const auto queryWords = SearchText::words(query);
    std::unordered_set<std::string> seen;
    for (const auto& site : sites) {
        auto url = URL::parse(site.url);
        if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) continue;
        const auto rawHost = url->host();
        if (!rawHost) continue;
        const auto host = SearchText::lowercased(*rawHost);
        // The first site with a given key wins, so the order of the incoming list matters.
        if (!seen.insert(pageKey(*url, host)).second) continue;
        if (SearchText::hasCharacterPrefix(withoutLeadingWWW(host), query) || SearchText::hasCharacterPrefix(host, query)) {
            matches.byHost.push_back(site);
            continue;
        }
        // Without this, a query that yields no words would leave "all" true and match any site
        // with a title.
        if (queryWords.empty()) continue;
        const auto titleWords = SearchText::words(SearchText::lowercased(site.title));
        if (titleWords.empty()) continue;
        bool all = true;
        // Each typed word must begin some word of the title, in any order: "sh red" finds "Red
        // Shoes".
        for (const auto& word : queryWords) {
            bool found = false;
            for (const auto& titleWord : titleWords) {
                if (SearchText::hasCharacterPrefix(titleWord, word)) { found = true; break; }
            }
            if (!found) { all = false; break; }
        }
        if (all) matches.byTitle.push_back(site);
    }
    return matches;
}

std::vector<Row> starterRows(int favorites, bool hasSearched, bool incognito, int limit) {
    std::vector<Row> result;
    // Starter queries are for someone with no favorites and no earlier search, outside incognito.
    if (favorites != 0 || hasSearched || incognito) return result;
    for (const auto& query : starterQueries) {
        if (static_cast<int>(result.size()) >= limit) break;
        result.push_back({Row::Kind::search(), query, 0, std::nullopt});
    }
    return result;
}

std::string destination(std::string_view typed, const MobileSearch& engine, const std::optional<Row::Kind>& kind, bool browsesForMe) {
    const auto text = SearchText::trimSpacesAndTabs(typed);
    // A given kind is final: a search row whose text looks like an address is still searched. Only
    // bare text is judged here.
    const bool address = kind ? kind->kind == Row::Kind::Case::address : TypedURL::looksLikeURL(text, false);
    // Addresses are settled first, so browsing for the user applies to searches only.
    if (address) return TypedURL::fromInput(text, TypedURL::homeFolder());
    if (browsesForMe) return "morvane-browse:" + SearchQueryEncoding::urlPath(text).value_or(text);
    return engine.searchURL(text);
}

std::string destination(const Row& row, const MobileSearch& engine, bool browsesForMe) {
    if (row.kind.kind == Row::Kind::Case::site) return row.kind.url;
    return destination(row.text, engine, row.kind, browsesForMe);
}

std::vector<std::string> completions(std::string_view data) {
    std::string_view body = data;
    // Some services put these four characters before the JSON, and they have to go before it can
    // be parsed.
    if (body.starts_with(")]}'") && isUTF8(body)) body.remove_prefix(4);
    const auto json = parseJson(body).value_or(Json(Json::value_t::discarded));
    if (json.is_discarded() || !json.is_array() || json.size() < 2 || !json[1].is_array()) return {};
    std::vector<std::string> types;
    if (json.size() >= 5 && json[4].is_object()) {
        const auto it = json[4].find("google:suggesttype");
        if (it != json[4].end() && it->is_array()) {
            for (const auto& type : *it) {
                // One type that is not text discards the whole list, and then no completion is
                // filtered by type.
                if (!type.is_string()) { types.clear(); break; }
                types.push_back(type.get<std::string>());
            }
        }
    }
    std::vector<std::string> result;
    const auto& suggestions = json[1];
    // The index counts skipped entries too, which keeps texts and types in step. With the texts
    // ["red", "example.com"] and the types ["QUERY", "NAVIGATION"] only "red" is returned.
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        if (!suggestions[i].is_string()) continue;
        if (i < types.size() && types[i] == "NAVIGATION") continue;
        result.push_back(suggestions[i].get<std::string>());
    }
    return result;
}

std::string pageKey(const URL& url, std::string_view host) {
    std::string path = url.path();
    while (!path.empty() && path.back() == '/') path.pop_back();
    std::string key(withoutLeadingWWW(host));
    key += path;
    if (auto query = url.query()) {
        key += "?";
        key += *query;
    }
    return key;
}

std::string pageKey(std::string_view address) {
    auto url = URL::parse(address);
    if (url && (url->hasScheme("http") || url->hasScheme("https")) && url->host()) {
        const auto host = SearchText::lowercased(*url->host());
        if (!host.empty()) return pageKey(*url, host);
    }
    // Anything that is not a web address with a host serves as its own key, unchanged.
    return std::string(address);
}

}  // namespace MobileSuggestions

}  // namespace morvane
