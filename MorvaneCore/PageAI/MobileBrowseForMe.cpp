/*
 * Turns a search query into material for a model's answer and tidies the answer that comes back.
 * The results page is read into hits, with each link passing through destination, and pick then
 * thins them to one per host; prompt takes sources that hold such hits and lays out their text.
 * Answer::cleaned drops what cannot be shown and reports when nothing is left. The address
 * functions come in pairs, so a query written into a browse or edit address can be read back.
 */
#include "MorvaneCore/PageAI/MobileBrowseForMe.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Links/LinkSummaryContent.h"
#include "MorvaneCore/PageAI/MobileSummary.h"

namespace morvane::MobileBrowseForMe {

namespace {

// Tags are removed before the text clean-up; should the pattern fail to compile, the markup goes
// to the clean-up as it is.
std::string plainText(const std::string& html) {
    static const auto tags = Regex::compile("<[^>]+>");
    return LinkSummaryContent::cleanHTMLText(tags ? tags->replacingMatches(html, "") : html);
}

// Letters, marks and digits of any script stay; every other byte is escaped.
std::string alphanumericEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    Text::forEachScalar(text, [&](char32_t c, std::string_view bytes) {
        // The decision is made for a whole scalar and applied to its bytes: é passes through as
        // its two UTF-8 bytes, while a space becomes %20.
        bool keep = c != 0xFFFD && (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
        for (char b : bytes) {
            // Plain char may be signed, and a negative value would shift to an index outside the
            // hex table.
            auto byte = static_cast<unsigned char>(b);
            if (keep) {
                out += b;
            } else {
                out += '%';
                out += hex[byte >> 4];
                out += hex[byte & 15];
            }
        }
    });
    return out;
}

// The prefix match is exact and case-sensitive, and an address that is only the scheme counts as a
// match with an empty query.
std::optional<std::string> queryAfter(std::string_view address, std::string_view scheme) {
    if (!address.starts_with(scheme)) return std::nullopt;
    return percentDecode(address.substr(scheme.size()));
}

std::string trimmed(std::string_view text) { return Text::trimmingWhitespaceAndNewlines(text); }

}  // namespace

std::string Hit::host() const {
    auto parsed = URL::parse(url);
    if (!parsed) return "";
    std::string h = parsed->host().value_or("");
    return h.starts_with("www.") ? h.substr(4) : h;
}

std::optional<std::string> searchURL(std::string_view query) {
    return "https://" + std::string(resultsHost) + "/html/?q=" + percentEncode(query, PercentEncodeSet::queryValueAllowed());
}

std::optional<std::string> destination(std::string_view resultLink) {
    // Links without a scheme get https, since the checks below need a full address.
    std::string link = resultLink.starts_with("//") ? "https:" + std::string(resultLink) : std::string(resultLink);
    if (auto url = URL::parse(link)) {
        std::string host = Text::lowercased(url->host().value_or(""));
        // Only the engine's own hosts: its domain and the domain's subdomains.
        bool engine = !host.empty() && hostIsWithin(host, engineDomain);
        if (engine) {
            if (url->path().starts_with("/y.js") || url->encodedPath().starts_with("/y.js")) return std::nullopt;
            auto items = url->queryItems();
            if (!items) return std::nullopt;
            // The engine's redirect carries the real target in its uddg item; a link on the
            // engine's hosts without one is no result.
            auto item = std::find_if(items->begin(), items->end(), [](const URLQueryItem& q) { return q.name == "uddg"; });
            if (item == items->end() || !item->value) return std::nullopt;
            link = *item->value;
        }
    }
    // Parsed again because link may now be the unwrapped target, which must meet the same scheme
    // and host rule as a direct link.
    auto target = URL::parse(link);
    if (!target || !(target->hasScheme("https") || target->hasScheme("http")) || !target->host()) return std::nullopt;
    return link;
}

std::vector<Hit> hits(std::string_view html) {
    RegexOptions dotAll;
    // Lets a title or snippet that runs over several lines still match.
    dotAll.dotMatchesLineSeparators = true;
    // The pattern expects class before href within the tag; a link with the two reversed is not
    // found.
    static const auto link = Regex::compile("<a[^>]*class=\"result__a\"[^>]*href=\"([^\"]+)\"[^>]*>(.*?)</a>", dotAll);
    static const auto snippet = Regex::compile("class=\"result__snippet\"[^>]*>(.*?)</a>", dotAll);
    if (!link || !snippet) return {};
    std::vector<RegexMatch> snippets = snippet->allMatches(html);
    std::vector<Hit> out;
    for (const RegexMatch& match : link->allMatches(html)) {
        // The href is still HTML source, so its ampersands are restored before the query items are
        // read.
        auto url = destination(Text::replacingAll(match.group(1).value_or(""), "&amp;", "&"));
        if (!url) continue;
        Hit hit{plainText(match.group(2).value_or("")), *url, ""};
        // Links and snippets are matched separately and joined by position: a hit takes the first
        // snippet that begins after its link, or keeps an empty one.
        auto next = std::find_if(snippets.begin(), snippets.end(),
                                 [&](const RegexMatch& s) { return s.range().begin > match.range().begin; });
        if (next != snippets.end()) hit.snippet = plainText(next->group(1).value_or(""));
        out.push_back(std::move(hit));
    }
    return out;
}

std::vector<Hit> pick(const std::vector<Hit>& hits, std::size_t limit) {
    std::vector<Hit> out;
    std::vector<std::string> hosts;
    for (const Hit& hit : hits) {
        if (out.size() >= limit) break;
        std::string host = hit.host();
        if (host.empty() || std::find(hosts.begin(), hosts.end(), host) != hosts.end()) continue;
        hosts.push_back(host);
        out.push_back(hit);
    }
    return out;
}

std::string prompt(std::string_view query, const std::vector<Source>& sources, std::string_view language) {
    std::string out = "Answer in " + std::string(language) + ".\n\nQUESTION: " + std::string(query) + "\n\nWEB PAGES:\n";
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        // A source with no text falls back on its search snippet, and clipping limits what each
        // page adds to the prompt.
        std::string body = MobileSummary::clipped(s.text.empty() ? s.hit.snippet : s.text, sourceTextLength);
        // Pages are numbered from 1, with a line break between them but none after the last.
        out += (i ? "\n" : "") + ("<page " + std::to_string(i + 1) + " site=\"" + s.hit.host() + "\">\n" + s.title + "\n" +
                                   body + "\n</page>");
    }
    return out;
}

std::optional<Answer> Answer::cleaned() const {
    Answer out;
    for (const Point& p : points) {
        Point t{trimmed(p.emoji), trimmed(p.term), trimmed(p.text)};
        // A point needs only its text; emoji and term may be empty. A section below needs both
        // heading and text.
        if (!t.text.empty()) out.points.push_back(std::move(t));
    }
    for (const Section& s : sections) {
        Section t{trimmed(s.heading), trimmed(s.text)};
        if (!t.heading.empty() && !t.text.empty()) out.sections.push_back(std::move(t));
    }
    // Follow-ups or a title alone do not make an answer.
    if (out.points.empty() && out.sections.empty()) return std::nullopt;
    std::vector<std::string> seen;
    for (const std::string& f : followUps) {
        std::string t = trimmed(f);
        if (t.empty()) continue;
        // Duplicates are found by lowercase form and the first spelling is kept: "Best tea"
        // followed by "best tea" leaves "Best tea".
        std::string key = Text::lowercased(t);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        out.followUps.push_back(std::move(t));
    }
    // Cutting after blanks and repeats are gone keeps them from using up the three places.
    if (out.followUps.size() > maxFollowUps) out.followUps.resize(maxFollowUps);
    out.title = trimmed(title);
    return out;
}

// Assembles an answer from the sources alone, without a model. With no sources it has only a title
// and follow-ups, which cleaned() would turn into nothing.
Answer fakeAnswer(std::string_view query, const std::vector<Source>& sources) {
    Answer answer{"About " + std::string(query), {}, {}, {"best " + std::string(query), std::string(query) + " for beginners"}};
    for (std::size_t i = 0; i < sources.size() && i < 3; ++i)
        answer.points.push_back({"\u2B50\uFE0F", sources[i].hit.host(), sources[i].title});
    for (std::size_t i = 0; i < sources.size() && i < 2; ++i)
        answer.sections.push_back({sources[i].title, MobileSummary::clipped(sources[i].text, 160)});
    return answer;
}

std::string readingLabel(long long pages) {
    return pages == 1 ? "Reading 1 web page" : "Reading " + std::to_string(pages) + " web pages";
}

std::string tabAddress(std::string_view query) {
    return std::string(browseScheme) + percentEncode(query, PercentEncodeSet::pathAllowed());
}

// Uses the stricter encoder, which escapes punctuation and spaces alike; the decoding is shared
// with browse addresses.
std::string editAddress(std::string_view query) { return std::string(editScheme) + alphanumericEncoded(query); }

std::optional<std::string> queryFromTabAddress(std::string_view address) { return queryAfter(address, browseScheme); }
std::optional<std::string> queryFromEditAddress(std::string_view address) { return queryAfter(address, editScheme); }

// Joins the selection's words with single spaces up to the limit, counted in graphemes so that a
// visible character is never cut in two.
std::string queryFromSelection(std::string_view selection) {
    std::vector<std::string> words = Text::words(selection);
    if (words.empty()) return "";
    // A first word over the limit is the one case where a word is cut, since dropping it would
    // leave no query.
    if (Text::graphemeCount(words[0]) > selectionQueryLimit) return Text::graphemePrefix(words[0], selectionQueryLimit);
    std::string query = words[0];
    std::size_t length = Text::graphemeCount(query);
    for (std::size_t i = 1; i < words.size(); ++i) {
        // The 1 is the joining space: at length 195 a four-letter word gives exactly 200 and fits,
        // a five-letter word gives 201 and ends the query, even if a shorter word follows.
        std::size_t more = 1 + Text::graphemeCount(words[i]);
        if (length + more > selectionQueryLimit) break;
        query += " " + words[i];
        length += more;
    }
    return query;
}

}  // namespace morvane::MobileBrowseForMe
