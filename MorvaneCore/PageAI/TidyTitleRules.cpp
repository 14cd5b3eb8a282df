/*
 * Turns a JSON rule text into per-site rules and uses them to shorten page titles. Decoding is all
 * or nothing: the helpers throw on a bad member and `decode` turns that into an empty result, so
 * no half-read rule set exists. For a title, the address gives the host that selects a site, and
 * the decoded path and fragment select the first matching rule, which `apply` carries out.
 * Compiled patterns sit in one process-wide cache that matching and removal share, whichever rule
 * set they come from.
 */
#include "MorvaneCore/PageAI/TidyTitleRules.h"
#include "MorvaneCore/Foundation/Json.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/History/HistoryEntry.h"
#include "MorvaneCore/Links/RecentPagesPreview.h"

namespace morvane {

namespace {

using nlohmann::json;

// Strict reading: a present member of the wrong type fails the whole text; null reads as absent.
std::optional<std::string> optionalText(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    return it->get<std::string>();
}

// A missing key throws and so fails the decode. A null value is returned like any other and then
// fails the caller's type check, unlike in `optionalText`. The reference points into `object`,
// which must outlive it.
const json& member(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) throw std::out_of_range(key);
    return *it;
}

TidyTitleRules::Rule readRule(const json& j) {
    TidyTitleRules::Rule rule;
    if (!j.is_object()) throw std::invalid_argument("rule");
    if (auto it = j.find("match"); it != j.end() && !it->is_null()) {
        if (!it->is_object()) throw std::invalid_argument("match");
        rule.match = TidyTitleRules::Match{optionalText(*it, "pathEquals"), optionalText(*it, "pathContainsRegex"),
                                           optionalText(*it, "fragmentEquals"),
                                           optionalText(*it, "fragmentContainsRegex")};
    }
    // The title object is required, but all its members may be absent. Such a rule still matches
    // and ends the search, and its title is only trimmed.
    const json& title = member(j, "title");
    if (!title.is_object()) throw std::invalid_argument("title");
    rule.title.always = optionalText(title, "always");
    rule.title.removingPattern = optionalText(title, "removingPattern");
    if (auto it = title.find("removingPatterns"); it != title.end() && !it->is_null())
        rule.title.removingPatterns = it->get<std::vector<std::string>>();
    return rule;
}

// Compiled patterns by text, shared by every thread; a pattern that does not compile is
// remembered as such so it is not compiled again.
class PatternCache {
public:
    std::shared_ptr<const Regex> get(const std::string& pattern) {
        {
            std::shared_lock lock(mutex_);
            if (auto it = patterns_.find(pattern); it != patterns_.end()) return it->second;
        }
        // Compiling happens outside both locks, so a slow pattern does not hold up readers. Two
        // threads may compile the same text at once; `try_emplace` keeps the first result and both
        // callers get that one. A failed compile is stored as a null pointer, which callers must
        // test.
        std::shared_ptr<const Regex> compiled;
        if (auto regex = Regex::compile(pattern)) compiled = std::make_shared<const Regex>(std::move(*regex));
        std::unique_lock lock(mutex_);
        return patterns_.try_emplace(pattern, std::move(compiled)).first->second;
    }

private:
    std::shared_mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Regex>> patterns_;
};

PatternCache& patternCache() {
    static PatternCache cache;
    return cache;
}

// A pattern that does not compile finds nothing.
bool found(const std::string& pattern, std::string_view text) {
    auto regex = patternCache().get(pattern);
    return regex && regex->contains(text);
}

// Conditions that are present must all hold, and absent ones are ignored, so an empty match object
// accepts every address. A path or fragment pattern that does not compile makes its condition
// false.
bool holds(const TidyTitleRules::Match& match, const std::string& path, const std::string& fragment) {
    if (match.pathEquals && *match.pathEquals != path) return false;
    if (match.pathContainsRegex && !found(*match.pathContainsRegex, path)) return false;
    if (match.fragmentEquals && *match.fragmentEquals != fragment) return false;
    if (match.fragmentContainsRegex && !found(*match.fragmentContainsRegex, fragment)) return false;
    return true;
}

// Text that cannot be percent-decoded is matched as it was written instead of being dropped.
std::string decoded(std::string_view encoded) { return percentDecode(encoded).value_or(std::string(encoded)); }

}  // namespace

std::optional<TidyTitleRules> TidyTitleRules::decode(std::string_view text) {
    try {
        auto parsed = parseJson(text);
        if (!parsed || !parsed->is_object()) return std::nullopt;
        // The named copy keeps the parsed tree alive while the loop and the references from
        // `member` point into it.
        const json top = std::move(*parsed);
        Sites sites;
        for (const auto& [key, value] : top.items()) {
            if (!value.is_object()) return std::nullopt;
            Site site;
            site.siteName = member(value, "siteName").get<std::string>();
            const json& rules = member(value, "rules");
            if (!rules.is_array()) return std::nullopt;
            for (const json& rule : rules) site.rules.push_back(readRule(rule));
            sites.emplace(key, std::move(site));
        }
        return TidyTitleRules(std::move(sites));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const TidyTitleRules& TidyTitleRules::builtIn() {
    // The static is initialized once, even with several threads calling. A failed decode is kept
    // too and is not tried again.
    static const TidyTitleRules rules = decode(builtInJSON()).value_or(TidyTitleRules{});
    return rules;
}

const TidyTitleRules::Site* TidyTitleRules::site(std::string_view host) const {
    std::string key = Text::lowercased(host);
    if (auto it = sites_.find(key); it != sites_.end()) return &it->second;
    if (key.starts_with("www.")) {
        if (auto it = sites_.find(std::string_view(key).substr(4)); it != sites_.end()) return &it->second;
    }
    return nullptr;
}

std::string TidyTitleRules::tidy(std::string_view title, std::string_view url) const {
    if (title.empty()) return std::string(title);
    auto parsed = URL::parse(url);
    if (!parsed) return std::string(title);
    auto host = parsed->host();
    if (!host) return std::string(title);
    const Site* found = site(*host);
    if (!found) return std::string(title);

    // The path keeps a trailing "/" here: "/feed/" is not "/feed".
    std::string path = decoded(parsed->encodedPath());
    if (path.empty()) path = "/";
    std::string fragment = decoded(parsed->fragment().value_or(""));

    for (const Rule& rule : found->rules) {
        if (rule.match && !holds(*rule.match, path, fragment)) continue;
        std::string result = apply(rule.title, title);
        // The first matching rule is final even when it changes nothing; later rules are not
        // tried.
        return result.empty() ? std::string(title) : result;
    }
    return std::string(title);
}

std::string TidyTitleRules::apply(const Title& title, std::string_view text) {
    if (title.always) return *title.always;
    // The single pattern runs first, then the list in order, each on what the last one left. With
    // the twitter.com rules "(3) News on Twitter / Twitter" becomes "(3) News on Twitter", then
    // "News on Twitter", then "News". A pattern anchored with "$" therefore depends on what was
    // removed before it. One that does not compile is skipped.
    std::vector<std::string> patterns;
    if (title.removingPattern) patterns.push_back(*title.removingPattern);
    if (title.removingPatterns) patterns.insert(patterns.end(), title.removingPatterns->begin(), title.removingPatterns->end());
    std::string result(text);
    for (const std::string& pattern : patterns)
        if (auto regex = patternCache().get(pattern)) result = regex->replacingMatches(result, "");
    return Text::trimmingWhitespaceAndNewlines(result);
}

std::vector<RecentPagesPreview::Page> RecentPagesPreview::pages(std::string_view current, const std::vector<HistoryEntry>& history,
                                                                const TidyTitleRules& rules, int limit) {
    // The callback holds `rules` by reference, so it must not be called after `rules` is gone.
    return pages(current, history, TidyTitle([&rules](std::string_view title, std::string_view url) { return rules.tidy(title, url); }), limit);
}

}  // namespace morvane
