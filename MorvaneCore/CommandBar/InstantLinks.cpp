/*
 * Turns a phrase typed into the command bar into checked Google searches, and reads the links a
 * results page yields. instructions() is the prompt for a model, whose proposed title, format and
 * searches go through plan(), which holds them against the phrase; plainPlan() works from the
 * phrase alone. openings() shares out a limited number of results among a plan's searches, and
 * googleURL() makes the address of one search. resultsScript() gives the JavaScript that collects
 * links inside the page, and results() parses the JSON it returns. The word tables are lower-case,
 * so text is lower-cased before it is looked up in them.
 */
#include "MorvaneCore/CommandBar/InstantLinks.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Search/SearchEngine.h"
#include "MorvaneCore/Search/SearchQueryEncoding.h"
#include "MorvaneCore/Search/SearchText.h"

namespace morvane::InstantLinks {

namespace {

using Words = std::set<std::string, std::less<>>;

// Skipped at the front of a phrase, both when looking for a count and when looking for a site
// name.
const Words leadWords{"give", "me", "show", "open", "find", "get", "dammi", "mostrami", "apri", "trova", "cerca"};
// namesSite() passes over these too, so in "best reddit stories" the site still counts as the
// first real word.
const Words beforeTheThing{"search", "top", "best", "the", "a", "first"};
// A site name right after one of these names the site wherever it stands; plan() drops the pointer
// along with the name when it rewrites a query.
const Words sitePointers{"on", "from", "via", "search", "su", "da"};
// Left out of signatures, so "best pizza in naples" and "pizza naples" compare as equal.
const Words stopWords{"the", "of", "in", "a", "on", "for", "to", "from", "di", "del", "della", "e", "le", "best", "top"};
// The words that close the noun phrase after a number; countsThings() tests the word just before
// the first of them.
const Words thingsEnd{"for", "in", "on", "of", "from", "by", "with", "near", "at", "to",
                      "about", "and", "a", "di", "da", "per", "su", "con", "nel", "e"};
// A number in front of one of these describes the thing and is no count, as in "5 star hotels".
const Words things{"player", "players", "giocatore", "giocatori", "star", "stars", "stelle", "minute", "minutes",
                   "min", "minuti", "hour", "hours", "ore", "day", "days", "giorni", "week", "weeks",
                   "month", "months", "year", "years", "anni", "second", "seconds", "ingredient", "ingredients",
                   "ingredienti", "step", "steps", "piece", "pieces", "door", "doors", "pack"};

// The value is the position in the group plus 2, so each group must start at two and leave no gap:
// "seven" is at position 5 and gives 7. One is not in the table, so "1" never reads as a stated
// count.
const std::map<std::string, std::int64_t, std::less<>>& numbers() {
    static const auto table = [] {
        std::map<std::string, std::int64_t, std::less<>> out;
        const std::vector<std::vector<std::string>> groups{
            {"2", "3", "4", "5", "6", "7", "8", "9", "10"},
            {"two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"},
            {"due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove", "dieci"}};
        for (const auto& group : groups)
            for (std::size_t i = 0; i < group.size(); ++i) out.emplace(group[i], static_cast<std::int64_t>(i) + 2);
        return out;
    }();
    return table;
}

// Words that let the model's counts stand in plan(), even where statedCount() finds no exact
// number, as in "top pizza places".
bool isCountWord(std::string_view token) {
    return numbers().contains(token) || token == "few" || token == "couple" || token == "primi" || token == "prime" ||
           token == "top";
}

// Several names may share a domain: "wiki" and "wikipedia" together still count as one site in
// plan(). A word that is also everyday language needs an entry in placesOf() as well.
const std::map<std::string, std::string, std::less<>> siteNames{
    {"wiki", "wikipedia.org"},     {"wikipedia", "wikipedia.org"},
    {"youtube", "youtube.com"},    {"reddit", "reddit.com"},
    {"amazon", "amazon.com"},      {"spotify", "spotify.com"},
    {"github", "github.com"},      {"stackoverflow", "stackoverflow.com"},
    {"pinterest", "pinterest.com"}, {"tiktok", "tiktok.com"},
    {"linkedin", "linkedin.com"},  {"netflix", "netflix.com"},
    {"goodreads", "goodreads.com"}, {"threads", "threads.com"},
    {"twitter", "x.com"},          {"resy", "resy.com"},
    {"yelp", "yelp.com"},          {"imdb", "imdb.com"},
    {"infatuation", "theinfatuation.com"},
};

// Whether a name counts as the site when it is the first real word of the phrase, or the last
// word. A site pointer before the name makes both irrelevant.
struct Places {
    bool first = true, last = true;
};

// Site names that are everyday words too name the site by their place only where listed.
Places placesOf(std::string_view name) {
    // These need a pointer word: "amazon river" names no site, "chargers on amazon" does.
    if (name == "amazon" || name == "threads") return {false, false};
    if (name == "wiki" || name == "netflix") return {false, true};
    if (name == "infatuation") return {true, false};
    return {};
}

// An index past the end gives none, so callers may ask for the token after the last one.
std::optional<std::int64_t> numberAt(const std::vector<std::string>& tokens, std::size_t index) {
    if (index >= tokens.size()) return std::nullopt;
    const auto found = numbers().find(tokens[index]);
    if (found == numbers().end()) return std::nullopt;
    return found->second;
}

// Only spaces separate words here; runs of them leave no empty words.
std::vector<std::string> spaceWords(std::string_view text) {
    std::vector<std::string> out;
    for (const auto& piece : SearchText::splitKeepingEmpty(text, " "))
        if (!piece.empty()) out.push_back(piece);
    return out;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& word : words) {
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

// A word longer than 3 characters loses one final "s", so plurals meet their singulars.
std::string singular(std::string_view word) {
    // The cut is blind ("glass" becomes "glas"), which does no harm as long as both sides of a
    // comparison go through it.
    if (word.ends_with('s') && Text::graphemeCount(word) > 3) return std::string(word.substr(0, word.size() - 1));
    return std::string(word);
}

bool wordMatchesToken(const std::string& word, const std::string& token) {
    return word == token || singular(word) == singular(token);
}

bool startsWithSite(std::string_view word) { return word.starts_with("site:"); }

// True when one of the entries stands in the text as a whole word; entries are patterns.
bool hasWholeWord(const std::string& lowercasedPhrase, const std::vector<Regex>& entries) {
    // The text must be lower-cased by the caller, since the patterns are compiled without the
    // case-insensitive option.
    return std::ranges::any_of(entries, [&](const Regex& entry) { return entry.contains(lowercasedPhrase); });
}

// Entries go into the pattern unescaped, which is what lets "affianc\p{L}*" match every ending.
// Each must be a valid pattern, because the result of compile is dereferenced unchecked. The
// lookarounds bar a letter or digit on either side, so "left" is not found in "leftover".
std::vector<Regex> wholeWords(std::initializer_list<std::string_view> entries) {
    std::vector<Regex> out;
    for (auto entry : entries)
        out.push_back(*Regex::compile("(?<![\\p{L}\\p{N}])" + std::string(entry) + "(?![\\p{L}\\p{N}])"));
    return out;
}

// Where two wordings start alike the longer must come first: with "in a split" ahead of "in a
// split view", the word "view" would stay behind in the query.
const Regex& formatPhrase() {
    static const Regex pattern =
        *Regex::compile("\\b(?:give me a folder of|a folder of|folder of|in a folder|in a split view|split view of|split view with|"
                        "in a split|split of|in split|in una cartella|una cartella di|cartella con|cartella di)\\b",
                        RegexOptions{.caseInsensitive = true});
    return pattern;
}

// The query without the wordings that ask for a folder or a split; the query itself when
// nothing else is left.
std::string withoutFormatPhrase(const std::string& query) {
    // The match becomes a space so that its neighbours don't fuse; splitting and joining then
    // removes the doubled spaces.
    const auto words = spaceWords(formatPhrase().replacingMatches(query, " "));
    return words.empty() ? query : joined(words);
}

// Looks at the Unicode numeric type and not just at 0 to 9, so characters such as "½" count too.
bool holdsNumber(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // U8_NEXT gives a negative value for ill-formed bytes and still moves on, so bad UTF-8 is
        // skipped and the loop ends.
        if (c >= 0 && u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE) return true;
    }
    return false;
}

std::vector<std::string> lowercasedWords(std::string_view query) { return spaceWords(Text::lowercased(query)); }

}  // namespace

std::string_view rawValue(Format format) {
    switch (format) {
        case Format::tab: return "tab";
        case Format::folder: return "folder";
        case Format::split: return "split";
    }
    return "tab";
}

// The match is exact and case-sensitive; anything but the three raw names gives none, leaving the
// fallback to the caller.
std::optional<Format> formatFromRaw(std::string_view text) {
    for (auto format : {Format::tab, Format::folder, Format::split})
        if (rawValue(format) == text) return format;
    return std::nullopt;
}

const std::string& instructions() {
    // The raw string ends at the first closing parenthesis followed by a quote, so the prompt must
    // not hold that pair. Its count rules agree with statedCount(), where "a few" is also 3;
    // change both together.
    static const std::string text = R"(You turn what someone typed into a browser's command bar into Google searches. The browser opens the top results of each search as tabs.

Most inputs need exactly one search. Make more than one only when the input names different things, like "greek and italian restaurants" or "the trailer and the showtimes". Never write two searches for the same thing: if the user wants several results for one thing, write one search and set its count.

For each search:
- query: the user's own words and language, short, without filler such as "give me", "find me", "show me", "open", "on the left". When the input names a website (YouTube, Reddit, Wikipedia, Amazon, Spotify, Resy…), leave the name out and add site: with its domain, like site:youtube.com.
- count: how many results the user asks for: "top 5" is 5, "the first two" is 2, "a few" is 3. Otherwise 1. A number that belongs to the thing itself, as in "iphone 15" or "2 player games", is not a count.

format: "split" only if the input asks for a split or says left and right; "folder" only if it asks for a folder; otherwise "tab".
title: a short name for the results, in Title Case.

Examples:
"the barbie trailer" → tab "Barbie Trailer": [barbie trailer, 1]
"top 3 pizza places in naples" → tab "Pizza in Naples": [best pizza naples, 3]
"a few lasagna recipes" → tab "Lasagna Recipes": [lasagna recipes, 3]
"iphone 15 cases" → tab "iPhone 15 Cases": [iphone 15 cases, 1]
"greek and italian restaurants in greenpoint in a split" → split "Greek and Italian Restaurants": [greek restaurants greenpoint, 1] [italian restaurants greenpoint, 1]
"the barbie trailer on the left and showtimes on the right" → split "Barbie": [barbie trailer, 1] [barbie showtimes, 1]
"folder of iphone chargers on amazon" → folder "iPhone Chargers": [iphone chargers site:amazon.com, 1]
"mira solen and theo varga channels on youtube" → tab "Mira Solen and Theo Varga": [mira solen site:youtube.com, 1] [theo varga site:youtube.com, 1]
"ricette del tiramisù, apri le prime due" → tab "Ricette del Tiramisù": [ricetta tiramisù, 2])";
    return text;
}

std::vector<std::string> tokens(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    // Going byte by byte is sound in UTF-8: a space or comma byte never occurs inside a longer
    // character. Other punctuation stays attached to its word.
    for (char c : Text::lowercased(text)) {
        if (c == ' ' || c == ',') {
            if (!current.empty()) out.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next
            // token.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

// Reads the count the phrase itself asks for, or none. The first rule takes a number that opens
// the phrase after any lead words; the scan below then takes the leftmost fixed wording. Results
// lie between 2 and 10.
std::optional<std::int64_t> statedCount(std::string_view phrase) {
    const auto t = tokens(phrase);
    const std::size_t n = t.size();
    if (n == 0) return std::nullopt;
    const auto lead = std::ranges::find_if(t, [](const std::string& token) { return !leadWords.contains(token); });
    if (lead != t.end()) {
        // "give me 3 lasagna recipes" gives 3: the number follows the lead words and "recipes" is
        // a plural. "ten best pizza" fails here, as "pizza" is none, and is caught by the "best"
        // rule below.
        const auto i = static_cast<std::size_t>(lead - t.begin());
        // A number followed by one of the things belongs to the thing ("2 player games").
        if (auto v = numberAt(t, i); v && (i + 1 >= n || !things.contains(t[i + 1])) && countsThings(i, t)) return v;
    }
    for (std::size_t j = 0; j < n; ++j) {
        // Here the number follows the word, as in "top 3" or "le prime due".
        if ((t[j] == "top" || t[j] == "first" || t[j] == "primi" || t[j] == "prime") && numberAt(t, j + 1)) return numberAt(t, j + 1);
        if (auto v = numberAt(t, j); v && j + 1 < n &&
                                     (t[j + 1] == "migliori" || t[j + 1] == "best" || t[j + 1] == "results" || t[j + 1] == "risultati") &&
                                     (j == 0 || t[j - 1] != "best"))
            return v;
        // The article is required: "few" without "a" states no count.
        if (t[j] == "a" && j + 1 < n) {
            if (t[j + 1] == "couple") return 2;
            if (t[j + 1] == "few") return 3;
        }
        if (t[j] == "qualche") return 3;
    }
    return std::nullopt;
}

// Whether the words after the number at this index form a plural, judged by the last word before
// an ending word. In "3 ristoranti a roma" the scan stops at "a" and tests "ristoranti".
bool countsThings(std::size_t index, const std::vector<std::string>& t) {
    const std::size_t s = index + 1;
    if (s >= t.size()) return false;
    std::size_t k = s;
    while (k < t.size() && !thingsEnd.contains(t[k])) ++k;
    // An ending word right after the number leaves nothing to count.
    if (k == s) return false;
    const std::string& w = t[k - 1];
    const std::size_t characters = Text::graphemeCount(w);
    // A double s marks a singular such as "glass".
    if (characters > 2 && w.ends_with('s') && !w.ends_with("ss")) return true;
    if (characters < 4) return false;
    return w.ends_with('i');  // an Italian plural
}

// The model's split or folder stands only if the phrase holds a matching word. Explicit wordings
// then decide whatever the model said, and everything else becomes a tab.
Format checkedFormat(Format model, std::string_view phrase) {
    static const auto split = wholeWords({"split", "side by side", "affianc\\p{L}*"});
    static const auto left = wholeWords({"left"}), right = wholeWords({"right"});
    static const auto sinistra = wholeWords({"sinistra"}), destra = wholeWords({"destra"});
    static const auto folderWord = wholeWords({"folder", "cartella"});
    static const auto folderWording = wholeWords({"folder of", "in a folder", "cartella con", "cartella di", "in una cartella"});
    static const auto splitWording = wholeWords({"split view", "in a split", "split of", "in split"});
    const std::string p = Text::lowercased(phrase);
    // Left and right must both occur, and in the same language; one side alone asks for no split.
    const bool asksSplit = hasWholeWord(p, split) || (hasWholeWord(p, left) && hasWholeWord(p, right)) ||
                           (hasWholeWord(p, sinistra) && hasWholeWord(p, destra));
    if (model == Format::split && asksSplit) return Format::split;
    if (model == Format::folder && hasWholeWord(p, folderWord)) return Format::folder;
    // Folder wordings are tested before split ones, so a phrase with both becomes a folder unless
    // the model chose split, which has returned above.
    if (hasWholeWord(p, folderWording)) return Format::folder;
    if (hasWholeWord(p, splitWording)) return Format::split;
    return Format::tab;
}

// Whether the token at this index names a site and is not just an everyday word. True also means
// siteDomain() has an answer for it, which plan() relies on when it dereferences that.
bool namesSite(std::ptrdiff_t index, const std::vector<std::string>& t) {
    if (index < 0 || static_cast<std::size_t>(index) >= t.size()) return false;
    const auto i = static_cast<std::size_t>(index);
    if (!siteNames.contains(t[i])) return false;
    if (i > 0 && sitePointers.contains(t[i - 1])) return true;
    const Places places = placesOf(t[i]);
    // Finds the first word with content of its own: in "top 5 reddit threads" that is "reddit",
    // which names the site, while "threads" at the end does not.
    const auto substance = std::ranges::find_if(t, [](const std::string& token) {
        return !leadWords.contains(token) && !beforeTheThing.contains(token) && !numbers().contains(token);
    });
    if (substance != t.end() && static_cast<std::size_t>(substance - t.begin()) == i && places.first) return true;
    return places.last && i + 1 == t.size();
}

std::optional<std::string> siteDomain(std::string_view name) {
    const auto found = siteNames.find(name);
    if (found == siteNames.end()) return std::nullopt;
    return found->second;
}

// Reduces a query to what plan() compares when it looks for doubles: word order, plurals and stop
// words no longer matter, and site: terms are kept apart.
Signature signature(std::string_view query) {
    Signature out;
    for (const auto& token : tokens(query)) {
        if (startsWithSite(token)) {
            out.sites.insert(token);
        } else if (!stopWords.contains(token)) {
            out.words.insert(singular(token));
        }
    }
    return out;
}

std::string titleCase(std::string_view text) {
    std::vector<std::string> words;
    for (const auto& piece : spaceWords(text)) {
        // Takes a whole grapheme, so a letter and its combining accent stay together. The rest of
        // the word is left as it is, which keeps "NASA" intact.
        const std::string first = Text::graphemePrefix(piece, 1);
        words.push_back(Text::uppercased(first) + piece.substr(first.size()));
    }
    return joined(words);
}

// Checks the proposed searches in steps whose order matters: strip format wordings, drop untyped
// topics, turn site names into site: terms, share a single site, merge doubles, and only then
// settle counts. Merging compares site: terms, so it must follow the site steps. The plan always
// has at least one search.
Plan plan(std::string_view title, Format format, const std::vector<Search>& searches, std::string_view phrase) {
    const auto t = tokens(phrase);
    std::vector<Search> checked;
    for (const auto& proposed : searches) {
        const std::string q = SearchText::trimWhitespaceAndNewlines(proposed.query);
        const std::string q2 = withoutFormatPhrase(q);
        const auto w = lowercasedWords(q2);
        std::vector<std::string> p;
        for (const auto& word : w)
            if (!startsWithSite(word)) p.push_back(word);
        // The model's searches must be about words the user typed.
        const bool typed = std::ranges::any_of(p, [&](const std::string& word) {
            return std::ranges::any_of(t, [&](const std::string& token) { return wordMatchesToken(word, token); });
        });
        // One shared word is enough, plurals included. A query of nothing but a site: term has no
        // words left to compare and is dropped too.
        if (!typed) continue;
        std::string query = q2;
        // A lone word is left as it is, since taking the site's name out would leave nothing to
        // search for.
        if (std::ranges::none_of(w, startsWithSite) && w.size() >= 2) {
            for (std::size_t at = 0; at < p.size(); ++at) {
                const std::string& word = p[at];
                // A repeated word is examined only at its first place.
                if (static_cast<std::size_t>(std::ranges::find(p, word) - p.begin()) != at) continue;
                bool names = namesSite(static_cast<std::ptrdiff_t>(at), p);
                // The name may have lost its telling place in the model's query, so its places in
                // the phrase count as well.
                for (std::size_t i = 0; !names && i < t.size(); ++i)
                    names = t[i] == word && namesSite(static_cast<std::ptrdiff_t>(i), t);
                if (!names) continue;
                std::vector<std::string> rest;
                for (std::size_t i = 0; i < p.size(); ++i) {
                    if (i == at) continue;
                    // The pointer goes with the name: "iphone chargers on amazon" becomes "iphone
                    // chargers site:amazon.com".
                    if (i + 1 == at && sitePointers.contains(p[i])) continue;
                    rest.push_back(p[i]);
                }
                query = joined(rest) + " site:" + *siteDomain(word);
                // At most one site: term is added to a query.
                break;
            }
        }
        checked.push_back({query, proposed.count});
    }

    // One site named in the phrase goes to every search that names none.
    std::set<std::string> domains;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (namesSite(static_cast<std::ptrdiff_t>(i), t)) domains.insert(*siteDomain(t[i]));
    // One search with a site: term is enough to stop the sharing for all of them.
    const bool anySite = std::ranges::any_of(checked, [](const Search& s) { return std::ranges::any_of(lowercasedWords(s.query), startsWithSite); });
    // With two or more domains in the phrase it is open which search each belongs to, so none is
    // added. For "trailer and showtimes on youtube", both searches get site:youtube.com.
    if (domains.size() == 1 && !anySite) {
        const std::string& domain = *domains.begin();
        for (auto& search : checked) {
            const bool namesDomain = std::ranges::any_of(lowercasedWords(search.query), [&](const std::string& word) {
                const auto d = siteDomain(word);
                return d && *d == domain;
            });
            // A query that still holds the site's name as a word, such as a lone "youtube", is
            // itself about the site and gets no term.
            if (!namesDomain) search.query += " site:" + domain;
        }
    }

    std::vector<Search> merged;
    std::vector<Signature> signatures;
    for (const auto& search : checked) {
        Signature s = signature(search.query);
        std::optional<std::size_t> same;
        // A query of stop words alone has an empty set, which every other set would include, so it
        // is never merged.
        if (!s.words.empty()) {
            for (std::size_t i = 0; i < merged.size() && !same; ++i) {
                const Signature& m = signatures[i];
                if (m.words.empty() || m.sites != s.sites) continue;
                // Either set may hold the other: "pizza" and "pizza naples" merge when their sites
                // agree. The includes algorithm needs both ranges sorted.
                if (std::ranges::includes(m.words, s.words) || std::ranges::includes(s.words, m.words)) same = i;
            }
        }
        if (same) {
            // The earlier query's text stays and takes the larger count.
            merged[*same].count = std::max(merged[*same].count, search.count);
        } else {
            merged.push_back(search);
            signatures.push_back(std::move(s));
        }
    }

    const bool asksCount = holdsNumber(phrase) || std::ranges::any_of(t, isCountWord);
    // Without a number or count word in the phrase the model's counts are ignored and each search
    // gets one result.
    for (auto& search : merged) search.count = asksCount ? std::clamp<std::int64_t>(search.count, 1, 10) : 1;
    if (merged.empty()) merged.push_back({SearchText::trimWhitespaceAndNewlines(phrase), 1});
    // With a single search there is no doubt what a stated count refers to, so it overrides the
    // model's.
    if (merged.size() == 1)
        if (auto stated = statedCount(phrase)) merged[0].count = *stated;

    std::string planTitle = SearchText::trimWhitespaceAndNewlines(title);
    if (planTitle.empty()) planTitle = titleCase(SearchText::trimWhitespaceAndNewlines(phrase));
    return {std::move(planTitle), checkedFormat(format, phrase), std::move(merged)};
}

Plan plainPlan(std::string_view phrase) {
    const std::string t = SearchText::trimWhitespaceAndNewlines(phrase);
    // Offering split first lets its looser words, such as "side by side", count. If that gives a
    // tab, offering folder does the same for a bare "folder".
    Format format = checkedFormat(Format::split, phrase);
    if (format == Format::tab) format = checkedFormat(Format::folder, phrase);
    const std::string query = withoutFormatPhrase(t);
    return {titleCase(query), format, {{query, statedCount(phrase).value_or(1)}}};
}

// Turns a plan into the searches to open, in order, with the results to take from each: 4 in total
// for a split, 10 otherwise.
std::vector<Search> openings(const Plan& plan) {
    std::vector<Search> searches = plan.searches;
    for (auto& search : searches) search.count = std::clamp<std::int64_t>(search.count, 1, 10);
    // A folder from one search with count 1 is filled with five results; a count of 2 or more is
    // kept.
    if (plan.format == Format::folder && searches.size() == 1 && searches[0].count == 1) searches[0].count = 5;
    std::int64_t budget = plan.format == Format::split ? 4 : 10;
    std::vector<Search> out;
    // With more searches than budget each gets one result until it runs out, and the last ones are
    // dropped.
    for (std::size_t i = 0; i < searches.size() && budget > 0; ++i) {
        const auto after = static_cast<std::int64_t>(searches.size() - i - 1);
        // Later searches keep one result each in reserve.
        const std::int64_t n = std::min(searches[i].count, std::max<std::int64_t>(budget - after, 1));
        out.push_back({searches[i].query, n});
        // A split with counts 5, 1 and 1 shows the reserve: the first gets min(5, 4 - 2) = 2, then
        // 1 and 1, which uses up the 4.
        budget -= n;
    }
    return out;
}

namespace {

bool isGoogleSearchHost(std::string_view lowercasedHost) {
    // Tests prefixes, so that country hosts such as google.de count too.
    return lowercasedHost.starts_with("www.google.") || lowercasedHost.starts_with("google.");
}

bool isGooglesOwn(const URL& url) {
    const auto host = url.host();
    if (!host) return false;
    const std::string h = Text::lowercased(*host);
    return h == "accounts.google.com" || h == "maps.google.com" || h == "support.google.com" || h == "policies.google.com" ||
           isGoogleSearchHost(h);
}

bool isWeb(const URL& url) { return (url.hasScheme("http") || url.hasScheme("https")) && url.host().has_value(); }

// Where a click on a results page goes through before the real page: the query item that
// holds the real address.
std::optional<std::string_view> redirectItem(std::string_view path) {
    if (path == "/url") return "q";
    if (path == "/goto") return "url";
    return std::nullopt;
}

std::string decimal(unsigned __int128 value) {
    std::string digits;
    // The loop body runs once even for zero, which gives "0" and not an empty string.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value > 0);
    return digits;
}


}  // namespace

bool readsResults(const std::optional<ChromiumSearchEngine>& engine) {
    if (!engine) return false;
    if (engine->prepopulateID == 1) return true;
    // A template with such a placeholder may have no literal host to test below, so this check
    // comes first.
    if (engine->url.find("{google:") != std::string::npos) return true;
    std::string host = Text::lowercased(engine->url);
    if (const auto scheme = host.rfind("://"); scheme != std::string::npos) host.erase(0, scheme + 3);
    // Without a slash or question mark the find gives npos, and the whole rest is the host.
    host = host.substr(0, host.find_first_of("/?"));
    return isGoogleSearchHost(host);
}

URL googleURL(std::string_view query) {
    // Letters of other scripts stay letters in that set; they go in as their UTF-8 escapes so
    // that the address parses, instead of every such query falling back to the home page.
    if (const auto encoded = SearchQueryEncoding::alphanumericsUnreservedAndColon(query))
        if (auto url = URL::parse(fmt::format("https://{}/search?q=", SearchHosts::googleWeb) + SearchQueryEncoding::escapingNonASCII(*encoded)))
            return *url;
    // Reached when the query can't be encoded or the address doesn't parse. This parse is
    // dereferenced unchecked, so the host constant must always form a valid address.
    return *URL::parse(fmt::format("https://{}/", SearchHosts::googleWeb));
}

std::string resultsScript(std::int64_t limit) {
    // Three times the limit, plus ten, leaves room for the links the reading drops.
    const unsigned __int128 want = static_cast<unsigned __int128>(std::max<std::int64_t>(limit, 1)) * 3 + 10;
    // The script polls every 100 ms, for up to 5 seconds, until links appear or a captcha shows,
    // and reports blocked only when it has no links. Its two JSON names, links and blocked, are
    // the ones results() reads. A limit of 5 makes want 25; the 128-bit sum can't overflow for any
    // limit.
    return "(async () => {\n  const want = " + decimal(want) + R"js(;
  const blocked = () => !!document.querySelector("form#captcha-form, iframe[title='reCAPTCHA'], div#recaptcha, iframe[title='recaptcha']");
  const links = () => {
    const main = document.querySelector('#main');
    if (!main) return [];
    const found = document.evaluate(".//a[.//h3[not(@role='header') and not(@aria-hidden='true')]]", main, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
    const out = [];
    for (let i = 0; i < found.snapshotLength && out.length < want; i++) {
      const a = found.snapshotItem(i);
      if (a.closest('div#botstuff, div#bottomads')) continue;
      try { out.push(new URL(a.getAttribute('href'), location.href).href); } catch (e) {}
    }
    return out;
  };
  const deadline = Date.now() + 5000;
  let hrefs = links();
  while (hrefs.length === 0 && !blocked() && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    hrefs = links();
  }
  return JSON.stringify({ links: hrefs, blocked: hrefs.length === 0 && blocked() });
})())js";
}

// Text that doesn't parse, or isn't an object, gives an empty Results; a malformed element is
// skipped without losing the others.
Results results(std::string_view json, std::int64_t limit) {
    const auto answer = parseJson(json).value_or(Json(Json::value_t::discarded));
    if (answer.is_discarded() || !answer.is_object()) return {};
    Results out;
    if (const auto found = answer.find("links"); found != answer.end() && found->is_array()) {
        std::set<std::string> kept;
        for (const auto& element : *found) {
            // Checked before each element, so a limit of zero or less keeps no links.
            if (static_cast<std::int64_t>(out.links.size()) >= limit) break;
            if (!element.is_string()) continue;
            auto url = URL::parse(element.get_ref<const std::string&>());
            if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) continue;
            // Unwraps one level of redirect, and only on Google's hosts: /url there with a q item
            // becomes the address in q. If the item is missing or holds no web address, the link
            // stays as it was and the next check drops it.
            if (const auto item = redirectItem(url->path()); item && isGooglesOwn(*url)) {
                const auto items = url->queryItems().value_or(std::vector<URLQueryItem>{});
                const auto named = std::ranges::find_if(items, [&](const URLQueryItem& i) { return i.name == *item; });
                if (named != items.end() && named->value)
                    if (auto target = URL::parse(*named->value); target && isWeb(*target)) url = std::move(target);
            }
            // Comes after the unwrapping, so it judges the real target and not the redirect around
            // it.
            if (isGooglesOwn(*url)) continue;
            // Compares full addresses after unwrapping, so a direct link and a redirect to the
            // same page count once and the first keeps its place.
            if (!kept.insert(url->absoluteString()).second) continue;
            out.links.push_back(std::move(*url));
        }
    }
    if (const auto blocked = answer.find("blocked"); blocked != answer.end() && blocked->is_boolean()) out.blocked = blocked->get<bool>();
    return out;
}

}  // namespace morvane::InstantLinks
