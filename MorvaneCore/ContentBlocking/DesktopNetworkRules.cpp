/*
 * Compiles filter-list lines and plain host names into numbered network rules shaped like those of
 * the browser's declarativeNetRequest interface. parse() turns one line into a Filter, and
 * compile() drops cancelled and repeated filters, packs those that differ only in host into shared
 * rules and numbers the result. siteExceptions() continues that numbering with rules that outrank
 * the rest, and rulesForEngine() joins both and enforces the limit. Filters serve as hash keys, so
 * parse() puts sites and types in sorted order to make equal meanings compare equal.
 */
#include "MorvaneCore/ContentBlocking/DesktopNetworkRules.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "MorvaneCore/ContentBlocking/ParsedBlocklist.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::DesktopNetworkRules {

namespace {

// The result depends on the order of the calls, so the same text in two different fields changes
// the seed differently.
void mix(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

// Absent and present-empty hash apart, as they compare apart.
void mix(std::size_t& seed, const std::optional<std::string>& value) {
    mix(seed, value ? 1 : 0);
    if (value) mix(seed, std::hash<std::string>{}(*value));
}

void mix(std::size_t& seed, const std::optional<std::vector<std::string>>& value) {
    // Absent mixes 0 and an empty list mixes 1, so the two do not look alike.
    mix(seed, value ? value->size() + 1 : 0);
    if (value)
        for (const auto& item : *value) mix(seed, std::hash<std::string>{}(item));
}

// Keeps empty pieces: "a,,b" gives three and an empty text gives one. The pieces are views, so the
// text must outlive them.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Translates an option word, already in lower case, to the engine's type name. Aliases meet here,
// so "css" and "stylesheet" end up as equal filters.
std::optional<std::string_view> resourceType(std::string_view word) {
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {"script", "script"},         {"image", "image"},
        {"stylesheet", "stylesheet"}, {"css", "stylesheet"},
        {"subdocument", "sub_frame"}, {"frame", "sub_frame"},
        {"xmlhttprequest", "xmlhttprequest"}, {"xhr", "xmlhttprequest"},
        {"font", "font"},             {"media", "media"},
        {"object", "object"},         {"ping", "ping"},
        {"beacon", "ping"},           {"websocket", "websocket"},
        {"other", "other"},
    };
    for (const auto& [option, type] : types)
        if (option == word) return type;
    return std::nullopt;
}

// Refuses what cannot be carried over as a plain URL pattern: an empty or overlong one, a leading
// "||*", a '#', white space, non-ASCII bytes, or a regular expression between slashes. A lone "/"
// is too short to count as an expression and is accepted. The loop uses unsigned char because
// bytes from 0x80 up would be negative where char is signed.
bool patternRefused(std::string_view pattern) {
    if (pattern.empty() || pattern.size() > 2000 || pattern.starts_with("||*")) return true;
    if (pattern.find('#') != std::string_view::npos) return true;
    for (unsigned char c : pattern)
        if (c >= 0x80 || c == ' ' || (c >= '\t' && c <= '\r')) return true;
    return pattern.size() >= 2 && pattern.front() == '/' && pattern.back() == '/';
}

std::vector<std::string> sortedList(const std::set<std::string>& set) { return {set.begin(), set.end()}; }

}  // namespace

// Equal filters must hash equally, or the sets and the map in compile() would miss duplicates. A
// field added to Condition belongs here if it is to spread the hash, but never if equality ignores
// it.
std::size_t hashValue(const Condition& c) {
    std::size_t seed = 0;
    mix(seed, c.urlFilter);
    mix(seed, c.requestDomains);
    mix(seed, c.initiatorDomains);
    mix(seed, c.excludedInitiatorDomains);
    mix(seed, c.resourceTypes);
    mix(seed, c.excludedResourceTypes);
    mix(seed, c.domainType);
    // Absent, false and true mix 0, 1 and 2.
    mix(seed, c.isUrlFilterCaseSensitive ? (*c.isUrlFilterCaseSensitive ? 2 : 1) : 0);
    return seed;
}

std::size_t hashValue(const Filter& f) {
    std::size_t seed = hashValue(f.condition);
    mix(seed, static_cast<std::size_t>(f.priority));
    mix(seed, f.allow ? 1 : 0);
    return seed;
}

void to_json(Json& j, const Condition& c) {
    j = Json::object();
    jsonSetIfPresent(j, "urlFilter", c.urlFilter);
    jsonSetIfPresent(j, "requestDomains", c.requestDomains);
    jsonSetIfPresent(j, "initiatorDomains", c.initiatorDomains);
    jsonSetIfPresent(j, "excludedInitiatorDomains", c.excludedInitiatorDomains);
    jsonSetIfPresent(j, "resourceTypes", c.resourceTypes);
    jsonSetIfPresent(j, "excludedResourceTypes", c.excludedResourceTypes);
    jsonSetIfPresent(j, "domainType", c.domainType);
    jsonSetIfPresent(j, "isUrlFilterCaseSensitive", c.isUrlFilterCaseSensitive);
}

void from_json(const Json& j, Condition& c) {
    if (!j.is_object()) throw JsonDecodingError("unreadable value for key \"condition\"");
    using List = std::vector<std::string>;
    // Filled as a separate value and moved at the end, so an exception halfway leaves the caller's
    // condition untouched.
    Condition read;
    read.urlFilter = jsonRequireIfPresent<std::string>(j, "urlFilter");
    read.requestDomains = jsonRequireIfPresent<List>(j, "requestDomains");
    read.initiatorDomains = jsonRequireIfPresent<List>(j, "initiatorDomains");
    read.excludedInitiatorDomains = jsonRequireIfPresent<List>(j, "excludedInitiatorDomains");
    read.resourceTypes = jsonRequireIfPresent<List>(j, "resourceTypes");
    read.excludedResourceTypes = jsonRequireIfPresent<List>(j, "excludedResourceTypes");
    read.domainType = jsonRequireIfPresent<std::string>(j, "domainType");
    read.isUrlFilterCaseSensitive = jsonRequireIfPresent<bool>(j, "isUrlFilterCaseSensitive");
    c = std::move(read);
}

void to_json(Json& j, const Rule& rule) {
    j = Json::object();
    j["id"] = rule.id;
    j["priority"] = rule.priority;
    j["action"] = Json{{"type", rule.action.type}};
    j["condition"] = rule.condition;
}

void from_json(const Json& j, Rule& rule) {
    if (!j.is_object()) throw JsonDecodingError("a rule is not an object");
    Rule read;
    read.id = jsonRequire<std::int64_t>(j, "id");
    read.priority = jsonRequire<std::int64_t>(j, "priority");
    // Fetched by hand so that a missing key and a value of the wrong kind give different messages.
    const Json* action = jsonMember(j, "action");
    if (!action) throw JsonDecodingError("missing key \"action\"");
    if (!action->is_object()) throw JsonDecodingError("unreadable value for key \"action\"");
    read.action.type = jsonRequire<std::string>(*action, "type");
    const Json* condition = jsonMember(j, "condition");
    if (!condition) throw JsonDecodingError("missing key \"condition\"");
    from_json(*condition, read.condition);
    rule = std::move(read);
}

// Gives nullopt for a line that cannot be expressed in full, because ignoring an option would make
// the rule apply more widely than the list asked. "||ads.example^$script,3p" becomes
// requestDomains ads.example, resourceTypes script, domainType thirdParty and priority 1.
std::optional<Filter> parse(std::string_view line) {
    Filter filter;
    std::string_view body = line;
    if (body.starts_with("@@")) {
        filter.allow = true;
        body.remove_prefix(2);
    }
    const std::size_t dollar = body.find('$');
    const std::string_view pattern = body.substr(0, dollar);
    if (patternRefused(pattern)) return std::nullopt;

    Condition& condition = filter.condition;
    bool important = false, document = false, sawDomains = false;
    std::set<std::string> included, excluded;
    if (dollar != std::string_view::npos) {
        for (std::string_view piece : pieces(body.substr(dollar + 1), ',')) {
            const std::string option = ParsedBlocklist::lowercased(piece);
            if (option.starts_with("domain=") || option.starts_with("from=")) {
                // A second list of sites refuses the line, as it would otherwise overwrite the
                // first.
                if (sawDomains) return std::nullopt;
                sawDomains = true;
                std::vector<std::string> sites, notSites;
                for (std::string_view part : pieces(std::string_view(option).substr(option.find('=') + 1), '|')) {
                    const bool negated = part.starts_with("~");
                    if (negated) part.remove_prefix(1);
                    auto name = ParsedBlocklist::domain(part);
                    if (!name || (!part.empty() && part.back() == '.')) return std::nullopt;
                    (negated ? notSites : sites).push_back(std::move(*name));
                }
                // "domain=b.example|a.example" and the reverse order must give equal filters, or
                // compile() would keep both and a cancelling line could miss its target.
                std::ranges::sort(sites);
                std::ranges::sort(notSites);
                if (!sites.empty()) condition.initiatorDomains = std::move(sites);
                if (!notSites.empty()) condition.excludedInitiatorDomains = std::move(notSites);
            } else if (option == "third-party" || option == "3p" || option == "~first-party" || option == "~1p") {
                condition.domainType = "thirdParty";
            } else if (option == "first-party" || option == "1p" || option == "~third-party" || option == "~3p") {
                condition.domainType = "firstParty";
            } else if (option == "match-case") {
                condition.isUrlFilterCaseSensitive = true;
            } else if (option == "important") {
                important = true;
            } else if (option == "document" || option == "doc") {
                // Only an exception may cover whole pages; a blocking line with this option is
                // refused.
                if (!filter.allow) return std::nullopt;
                document = true;
            } else {
                std::string_view word = option;
                const bool negated = word.starts_with("~");
                if (negated) word.remove_prefix(1);
                auto type = resourceType(word);
                // An empty option, as left by a trailing comma, also ends here and refuses the
                // line.
                if (!type) return std::nullopt;
                (negated ? excluded : included).emplace(*type);
            }
        }
    }

    if (document) {
        if (!included.empty() || !excluded.empty()) return std::nullopt;
        // The presence of main_frame is what later makes compile() choose "allowAllRequests".
        condition.resourceTypes = std::vector<std::string>{"main_frame", "sub_frame"};
    } else if (!included.empty()) {
        // Exclusions narrow the named types: "image,script,~image" leaves script. If nothing is
        // left the line is refused, since an absent type list would mean more requests, not none.
        for (const auto& type : excluded) included.erase(type);
        if (included.empty()) return std::nullopt;
        condition.resourceTypes = sortedList(included);
    } else {
        // Without named types the rule covers all but the page itself, so "~script" excludes
        // main_frame and script.
        excluded.emplace("main_frame");
        condition.excludedResourceTypes = sortedList(excluded);
    }

    std::optional<std::string> host;
    // Strips the two bars in front and the caret behind. If the middle is not a host name, as with
    // a path in it, the whole pattern is kept as urlFilter below.
    if (pattern.size() >= 3 && pattern.starts_with("||") && pattern.back() == '^')
        host = ParsedBlocklist::domain(pattern.substr(2, pattern.size() - 3));
    if (host) {
        condition.requestDomains = std::vector<std::string>{std::move(*host)};
    } else if (pattern == "*") {
        // A bare "*" would match each request. With options it is accepted without a urlFilter,
        // and the other conditions do the narrowing.
        if (dollar == std::string_view::npos) return std::nullopt;
    } else {
        condition.urlFilter = std::string(pattern);
    }
    // Gives block 1, allow 2, important block 3 and important allow 4, so an exception beats a
    // block of the same importance, and importance beats a plain exception.
    filter.priority = 1 + (filter.allow ? 1 : 0) + (important ? 2 : 0);
    return filter;
}

// Returns the line that a "badfilter" line cancels: "||ads.example^$script,badfilter" gives
// "||ads.example^$script", and with no other option the '$' goes too. Other lines give nullopt.
// parse() knows no such option, so the cancelling line makes no rule itself.
std::optional<std::string> disabledRule(std::string_view line) {
    const std::size_t dollar = line.rfind('$');
    if (dollar == std::string_view::npos) return std::nullopt;
    bool bad = false;
    std::string kept;
    for (std::string_view piece : pieces(line.substr(dollar + 1), ',')) {
        if (piece.empty()) continue;
        if (piece == "badfilter") {
            bad = true;
            continue;
        }
        if (!kept.empty()) kept += ',';
        kept += piece;
    }
    if (!bad) return std::nullopt;
    std::string out(line.substr(0, dollar));
    if (!kept.empty()) out += "$" + kept;
    return out;
}

// Rules without a host come first in the output, then the host groups in the order they first
// appeared. The same input therefore gives the same rules and ids.
std::vector<Rule> compile(const std::vector<std::string>& domains, const std::vector<std::string>& lines) {
    std::unordered_set<Filter> seen;
    std::vector<Filter> standAlone;
    std::vector<Filter> groupKeys;
    // Each group's domains gathered as they come, sorted and made unique once at the end: a
    // hash set of 150,000 names costs more than the sort.
    std::unordered_map<Filter, std::vector<std::string>> groupDomains;

    // Plain host names become one group that blocks third-party requests other than the page
    // itself, so visiting a listed host directly still works.
    if (!domains.empty()) {
        Filter hostKey;
        hostKey.condition.excludedResourceTypes = std::vector<std::string>{"main_frame"};
        hostKey.condition.domainType = "thirdParty";
        groupKeys.push_back(hostKey);
        groupDomains[hostKey] = domains;
    }

    // Collected in a pass of its own, so a cancelling line also reaches lines that stand before it
    // or come from another list. Parsed filters are compared, not text, so the order of the
    // options does not matter.
    std::unordered_set<Filter> cancelled;
    for (const auto& line : lines)
        if (auto target = disabledRule(line))
            if (auto filter = parse(*target)) cancelled.insert(std::move(*filter));

    for (const auto& line : lines) {
        auto filter = parse(line);
        if (!filter || cancelled.contains(*filter)) continue;
        if (filter->condition.requestDomains && !filter->condition.requestDomains->empty()) {
            std::string domain = filter->condition.requestDomains->front();
            Filter key = std::move(*filter);
            // With the host taken out, lines that differ only in host share one key and so one
            // group.
            key.condition.requestDomains.reset();
            // try_emplace() copies the key into the map, which leaves the local one free to move
            // into groupKeys. That vector keeps the order, since an unordered map has none.
            auto [at, isNew] = groupDomains.try_emplace(key);
            if (isNew) groupKeys.push_back(std::move(key));
            at->second.push_back(std::move(domain));
        } else if (seen.insert(*filter).second) {
            standAlone.push_back(std::move(*filter));
        }
    }

    std::vector<Filter> out = std::move(standAlone);
    for (const auto& key : groupKeys) {
        std::vector<std::string>& sorted = groupDomains[key];
        std::ranges::sort(sorted);
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        // Splits a large group into rules of at most groupChunkSize hosts. Two full chunks and one
        // more host make three rules, the last with a single host.
        for (std::size_t start = 0; start < sorted.size(); start += groupChunkSize) {
            Filter chunk = key;
            const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(std::min(sorted.size(), start + groupChunkSize));
            chunk.condition.requestDomains = std::vector<std::string>(sorted.begin() + static_cast<std::ptrdiff_t>(start), end);
            out.push_back(std::move(chunk));
        }
    }

    std::vector<Rule> rules;
    rules.reserve(out.size());
    for (auto& filter : out) {
        Rule rule;
        // Ids run from 1 without gaps, so the last id equals the number of rules, which
        // rulesForEngine() passes on as the starting point for the exceptions.
        rule.id = static_cast<std::int64_t>(rules.size()) + 1;
        rule.priority = filter.priority;
        // A reference into the condition, so the action has to be chosen before the condition is
        // moved into the rule.
        const auto& types = filter.condition.resourceTypes;
        if (!filter.allow)
            rule.action.type = "block";
        else if (types && std::ranges::find(*types, "main_frame") != types->end())
            rule.action.type = "allowAllRequests";
        else
            rule.action.type = "allow";
        rule.condition = std::move(filter.condition);
        rules.push_back(std::move(rule));
    }
    return rules;
}

// Makes two rules for each site, one per scheme, numbered on from the given id: after 10, the
// first site in sorted order gets 11 and 12, the next 13 and 14. Ids would clash if that number
// were lower than the last one in use.
std::vector<Rule> siteExceptions(std::vector<std::string> domains, std::int64_t after) {
    std::ranges::sort(domains);
    std::vector<Rule> rules;
    rules.reserve(domains.size() * 2);
    for (const auto& domain : domains) {
        for (std::string_view scheme : {"http", "https"}) {
            Rule rule;
            rule.id = after + static_cast<std::int64_t>(rules.size()) + 1;
            // One above the highest priority parse() gives, so an excepted site wins even over
            // important blocks.
            rule.priority = 5;
            rule.action.type = "allowAllRequests";
            rule.condition.urlFilter = "|" + std::string(scheme) + "://" + domain + "^";
            rule.condition.requestDomains = std::vector<std::string>{domain};
            rule.condition.resourceTypes = std::vector<std::string>{"main_frame"};
            rules.push_back(std::move(rule));
        }
    }
    return rules;
}

std::expected<std::vector<Rule>, std::string> rulesForEngine(const std::vector<std::string>& domains,
                                                             const std::vector<std::string>& lines,
                                                             const std::vector<std::string>& exceptedSites) {
    auto rules = compile(domains, lines);
    auto exceptions = siteExceptions(exceptedSites, static_cast<std::int64_t>(rules.size()));
    rules.insert(rules.end(), std::make_move_iterator(exceptions.begin()), std::make_move_iterator(exceptions.end()));
    // The limit applies to list rules and site exceptions together, and reaching it exactly is
    // allowed. Beyond it the caller gets only the message, never a shortened set that would leave
    // out part of the lists.
    if (rules.size() > dynamicRuleLimit)
        return std::unexpected("The block lists make " + std::to_string(rules.size()) + " network rules; Morvane can install at most " +
                               std::to_string(dynamicRuleLimit) + ". Turn some lists off.");
    return rules;
}

}  // namespace morvane::DesktopNetworkRules
