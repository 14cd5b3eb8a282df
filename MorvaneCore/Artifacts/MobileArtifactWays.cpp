/*
 * Turns facts about the page in view and a typed "new …" request into the files a user could make.
 * Page facts go through shape(), which sorts the page into listing, article or other, and offers()
 * words up to two files from that and the site's name. On the typing side, request() parses the
 * text into kinds and a subject, and rows() builds the menu from them, adding one page offer when
 * no subject was typed. kindAsked() works the other way, finding the kind in a finished message.
 */
#include "MorvaneCore/Artifacts/MobileArtifactWays.h"

#include <charconv>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

using namespace Text;

// An absent siteName or heading is left out instead of written as null; from_json accepts either
// form.
void to_json(Json& j, const ArtifactPageFacts& f) {
    j = Json{{"title", f.title},         {"url", f.url},       {"tableRows", f.tableRows}, {"tableHeaders", f.tableHeaders},
             {"listItems", f.listItems}, {"articleWords", f.articleWords}};
    if (f.siteName) j["siteName"] = *f.siteName;
    if (f.heading) j["heading"] = *f.heading;
}

void from_json(const Json& j, ArtifactPageFacts& f) {
    j.at("title").get_to(f.title);
    j.at("url").get_to(f.url);
    j.at("tableRows").get_to(f.tableRows);
    j.at("tableHeaders").get_to(f.tableHeaders);
    j.at("listItems").get_to(f.listItems);
    j.at("articleWords").get_to(f.articleWords);
    // contains() must run before the lookup, because indexing a const object needs a key that
    // exists.
    f.siteName = j.contains("siteName") && !j["siteName"].is_null() ? std::optional(j["siteName"].get<std::string>()) : std::nullopt;
    f.heading = j.contains("heading") && !j["heading"].is_null() ? std::optional(j["heading"].get<std::string>()) : std::nullopt;
}

namespace {

struct CountedNoun {
    std::int64_t count;
    std::string noun;
};

// Finds a page's own count of its things, such as "1,204 Apartments in Oslo", which gives 1204 and
// "apartments". The heading is tried before the title, and only the first match in each text is
// considered. The noun needs at least three characters.
std::optional<CountedNoun> countedNoun(const ArtifactPageFacts& facts) {
    static const Regex pattern = *Regex::compile("(\\d[\\d,]*)\\s+([A-Za-z][A-Za-z\\-]{2,})");
    std::vector<std::string> candidates;
    if (facts.heading) candidates.push_back(*facts.heading);
    candidates.push_back(facts.title);
    for (const auto& text : candidates) {
        auto match = pattern.firstMatch(text);
        if (!match) continue;
        std::string digits;
        for (char c : *match->group(1))
            if (c != ',') digits += c;
        std::int64_t count = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        // A number too large for 64 bits is passed over and the next text is tried.
        if (error != std::errc() || end != digits.data() + digits.size()) continue;
        return CountedNoun{count, asciiLowercased(*match->group(2))};
    }
    return std::nullopt;
}

// Joins as in "price, beds and area": commas between all but the last word, which "and" brings in.
std::string list(const std::vector<std::string>& words) {
    if (words.empty()) return "";
    if (words.size() == 1) return words.front();
    std::string out;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) out += (i ? ", " : "") + words[i];
    return out + " and " + words.back();
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    for (char c : text) {
        bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        if (space) {
            if (!current.empty()) words.push_back(std::move(current));
            // The string was just moved from, so clearing it gives the next word a known empty
            // start.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

}  // namespace

// Size is the larger of table rows and list items, and listing is tested before article: 4 rows
// make a listing even on a page with 1000 words. With 3 rows, 250 words make an article and 249
// leave "other".
ArtifactOffers::Shape ArtifactOffers::shape(const ArtifactPageFacts& facts) {
    std::int64_t size = std::max(facts.tableRows, facts.listItems);
    if (size < listingAtLeast) return {facts.articleWords >= articleAtLeast ? Shape::Kind::article : Shape::Kind::other, 0, ""};
    // The page's own count wins over the rows gathered: 25 rows under "1,204 homes" are reported
    // as 1204 homes.
    if (auto counted = countedNoun(facts)) return {Shape::Kind::listing, counted->count, counted->noun};
    return {Shape::Kind::listing, size, facts.tableRows < facts.listItems ? "items" : "rows"};
}

std::string ArtifactOffers::siteName(const ArtifactPageFacts& facts) {
    if (facts.siteName) {
        auto trimmed = trimmingWhitespaceAndNewlines(*facts.siteName);
        if (!trimmed.empty()) return trimmed;
    }
    // Separators are tried in this order, not by their place in the title, and each is cut at its
    // last occurrence: "Flats - Oslo | Homely" gives "Homely". The spaces around them keep
    // hyphenated words whole.
    for (std::string_view separator : {" | ", " \u00B7 ", " \u2014 ", " \u2013 ", " - "}) {
        auto at = facts.title.rfind(separator);
        if (at == std::string::npos) continue;
        auto part = trimmingWhitespace(facts.title.substr(at + separator.size()));
        // A tail longer than 32 visible characters is taken for part of the headline, and the next
        // separator is tried.
        if (!part.empty() && graphemeCount(part) <= 32) return part;
    }
    if (auto url = URL::parse(facts.url))
        if (auto host = url->encodedHost(); host && !host->empty()) {
            return std::string(withoutLeadingWWW(*host));
        }
    return "this page";
}

std::vector<ArtifactOffer> ArtifactOffers::offers(const ArtifactPageFacts& facts) {
    std::string s = siteName(facts);
    // A blank title would leave empty brackets in the messages, so the site name stands in.
    std::string p = trimmingWhitespaceAndNewlines(facts.title).empty() ? s : facts.title;
    auto sh = shape(facts);
    switch (sh.kind) {
    case Shape::Kind::other: return {};
    case Shape::Kind::article:
        return {{ArtifactKind::doc, "A doc that sums this page up", "A doc that sums up this page on " + s,
                 "Its main points, to keep and change", "Make a doc that sums up this page (" + p + "): its main points."},
                {ArtifactKind::deck, "A deck of its main points", "A deck of this page on " + s, "Slides to show someone",
                 "Make a deck of this page's main points (" + p + ")."}};
    case Shape::Kind::listing: {
        const std::string& w = sh.noun;
        std::vector<std::string> columns;
        // Headers describe the table, so they are used only when the table is at least as long as
        // the list that shape() weighed it against. Five at most keep the line short: "25 homes,
        // with price, beds and area".
        if (facts.tableRows >= facts.listItems)
            for (std::size_t i = 0; i < facts.tableHeaders.size() && i < 5; ++i) columns.push_back(asciiLowercased(facts.tableHeaders[i]));
        std::string n = std::to_string(sh.count);
        std::string line = columns.empty() ? n + " " + w + ", one row each" : n + " " + w + ", with " + list(columns);
        return {{ArtifactKind::sheet, "A sheet of these " + w, "A sheet of the " + w + " on " + s, line,
                 "Make a sheet of the " + w + " on this page (" + p + "): a header row, then one row for each."},
                {ArtifactKind::doc, "A doc that sums this page up", "A doc that sums up the " + w + " on " + s,
                 "The " + w + " worth a look, and why",
                 "Make a doc that sums up the " + w + " on this page (" + p + "): the ones worth a look, and why."}};
    }
    }
    return {};
}

std::string_view ArtifactMake::title(Section section) { return section == Section::make ? "MAKE" : "FROM THIS PAGE"; }

// Empty when the text is not such a request: the first word must be "new" and the second must fit
// a kind. "new" alone stands for all kinds without a subject.
std::optional<ArtifactMake::Request> ArtifactMake::request(std::string_view typed) {
    auto words = splitWords(typed);
    if (words.empty() || asciiLowercased(words.front()) != "new") return std::nullopt;
    if (words.size() == 1) return Request{{ArtifactKinds::allCases.begin(), ArtifactKinds::allCases.end()}, ""};
    std::string w = asciiLowercased(words[1]);
    std::vector<std::string> rest(words.begin() + 2, words.end());
    Request r;
    for (auto kind : ArtifactKinds::allCases) {
        std::string name(rawValue(kind));
        // A partial word counts only while it is the last one typed: "new d" offers doc and deck,
        // but "new d about cats" matches nothing. Full names and plurals match in both cases.
        if (w == name || w == name + "s" || (rest.empty() && name.starts_with(w))) r.kinds.push_back(kind);
    }
    if (r.kinds.empty()) return std::nullopt;
    if (!rest.empty()) {
        std::string first = asciiLowercased(rest.front());
        // Only one linking word is dropped, so "new sheet about the 2024 budget" leaves "the 2024
        // budget".
        if (first == "about" || first == "on" || first == "of" || first == "for") rest.erase(rest.begin());
    }
    for (const auto& word : rest) r.subject += (r.subject.empty() ? "" : " ") + word;
    return r;
}

// Without a subject a row creates a blank file; with one it carries the message to send.
std::vector<ArtifactMake::Row> ArtifactMake::rows(std::string_view typed, const std::optional<ArtifactPageFacts>& page) {
    auto r = request(typed);
    if (!r) return {};
    std::vector<Row> out;
    for (auto kind : r->kinds) {
        std::string name(rawValue(kind));
        if (r->subject.empty())
            out.push_back({Section::make, kind, "New " + name, std::string(line(kind)), {Action::Kind::blank, kind, "", std::nullopt}});
        else
            out.push_back({Section::make, kind, "New " + name + " about " + r->subject, std::string(line(kind)),
                           {Action::Kind::ask, kind, makeMessage(kind, r->subject), std::nullopt}});
    }
    // A typed subject rules the page out. Otherwise the first offer of a requested kind is added:
    // on an article "new" brings the doc and "new deck" the deck, while on a listing "new deck"
    // brings none.
    if (r->subject.empty() && page)
        for (const auto& offer : ArtifactOffers::offers(*page))
            if (std::find(r->kinds.begin(), r->kinds.end(), offer.kind) != r->kinds.end()) {
                out.push_back({Section::fromPage, offer.kind, offer.barTitle, offer.line, {Action::Kind::fromPage, offer.kind, "", offer}});
                break;
            }
    return out;
}

// The third word must be exactly a raw kind name after lower-casing: "Make a deck about tea."
// gives deck, but "Make a sheet." does not match because its full stop belongs to the word.
std::optional<ArtifactKind> ArtifactMake::kindAsked(std::string_view message) {
    auto words = splitWords(lowercased(message));
    if (words.size() < 3 || words[0] != "make" || words[1] != "a") return std::nullopt;
    return artifactKindFromRaw(words[2]);
}

// With 2 leading and a named of 3 the result is 5; a named of zero or less gives 0 whatever the
// leading count is.
std::int64_t ArtifactMake::place(std::int64_t leading, std::int64_t named) { return named <= 0 ? 0 : leading + named; }

}  // namespace morvane
