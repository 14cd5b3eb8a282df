/*
 * Reads link tags out of a page's head with ICU regular expressions, then filters and ranks them
 * into a list of addresses to try. Reading and ranking are separate steps joined by plain link
 * records, so the ranking can run on links from elsewhere. The compiled patterns are shared
 * statics that live as long as the program, while each read makes its own matchers. A failed
 * compile or match yields fewer links, not an error.
 */
#include "MorvaneCore/SiteIcons/MobileFavicons.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane::MobileFavicons {

namespace {

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    // `std::tolower` is undefined for negative values, hence the unsigned parameter. Working byte
    // by byte keeps the length, which `readLinks` relies on.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Compiled once: a page head can hold thousands of tags. Null when it does not compile.
std::unique_ptr<icu::RegexPattern> compiled(const std::string& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> result(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), UREGEX_CASE_INSENSITIVE, status));
    if (U_FAILURE(status)) return nullptr;
    return result;
}

const icu::RegexPattern* attributePattern(std::string_view name) {
    auto make = [](std::string_view n) {
        // One capture group for each way of quoting, in the order the reader tries them.
        return compiled("\\b" + std::string(n) + "\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))");
    };
    static const auto rel = make("rel"), href = make("href"), sizes = make("sizes"), type = make("type");
    if (name == "rel") return rel.get();
    if (name == "href") return href.get();
    if (name == "sizes") return sizes.get();
    // Any name not listed gets the `type` pattern, so a new attribute needs its own static and
    // branch.
    return type.get();
}

// Reads one attribute out of each tag in turn, reusing its matcher.
class AttributeReader {
public:
    explicit AttributeReader(std::string_view name) {
        UErrorCode status = U_ZERO_ERROR;
        if (const auto* pattern = attributePattern(name)) matcher_.reset(pattern->matcher(status));
        if (U_FAILURE(status)) matcher_.reset();
    }

    // The value in the tag: double-quoted, single-quoted or bare.
    std::optional<std::string> operator()(const icu::UnicodeString& tag) {
        if (!matcher_) return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        // The matcher refers to the tag and does not copy it, so the tag must outlive the call. A
        // later call starts with a new reset and never reads the old tag.
        matcher_->reset(tag);
        if (!matcher_->find(status) || U_FAILURE(status)) return std::nullopt;
        for (int group = 1; group <= 3; ++group) {
            // A group that took no part in the match starts at -1. An empty quoted value has a
            // real start, so it is returned as an empty string and not as missing.
            if (matcher_->start(group, status) < 0 || U_FAILURE(status)) {
                status = U_ZERO_ERROR;
                continue;
            }
            return Text::replacingAll(toUTF8(matcher_->group(group, status)), "&amp;", "&");
        }
        return std::nullopt;
    }

private:
    std::unique_ptr<icu::RegexMatcher> matcher_;
};

// The first number decides: "32x32" gives 32 and "16x16 48x48" gives 16. "any" and numbers too
// large for an int give 24.
int declaredSize(const std::optional<std::string>& sizes) {
    if (!sizes) return 24;
    std::string text = lowered(*sizes);
    std::string_view rest = text;
    while (!rest.empty()) {
        auto cut = rest.find('x');
        std::string_view piece = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        // A leading "x" leaves an empty piece, so "x48" still reads as 48.
        if (piece.empty()) continue;
        int value = 0;
        auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The whole piece must be digits: "48 x 48" yields "48 " with its space and falls back to
        // 24.
        if (error != std::errc() || end != piece.data() + piece.size()) return 24;
        return value;
    }
    return 24;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::vector<IconLink> readLinks(std::string_view html) {
    std::string lower = lowered(html);
    auto headEnd = lower.find("</head>");
    // The position found in the lower-cased copy is valid in the original because both have the
    // same length.
    std::string_view head = headEnd == std::string::npos ? html : html.substr(0, headEnd);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(head.data(), static_cast<int32_t>(head.size())));
    std::vector<IconLink> links;
    static const auto opening = compiled("<link\\b");
    if (!opening) return links;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(opening->matcher(text, status));
    if (U_FAILURE(status)) return links;
    // Made once per page, so the attribute matchers are reused for all its tags.
    AttributeReader rel("rel"), href("href"), sizes("sizes"), type("type");
    // A tag runs from its opening to the first ">" after it. One pass: once no ">" follows an
    // opening, none follows any later one either.
    for (int64_t from = 0; from <= text.length() && matcher->find(from, status) && U_SUCCESS(status);) {
        const int32_t start = matcher->start(status);
        // Positions count UTF-16 units of `text`, not bytes of `html`. The search starts after the
        // opening.
        const int32_t close = text.indexOf(u'>', matcher->end(status));
        if (U_FAILURE(status) || close < 0) break;
        const icu::UnicodeString tag(text, start, close + 1 - start);
        // Moves on before the checks below, since their `continue` would otherwise find the same
        // tag again. It may now equal the text's length, a start the loop still allows.
        from = close + 1;
        auto relValue = rel(tag);
        if (!relValue) continue;
        auto hrefValue = href(tag);
        if (!hrefValue) continue;
        links.push_back({*relValue, *hrefValue, sizes(tag), type(tag)});
    }
    return links;
}

std::vector<std::string> bestFirst(const std::vector<IconLink>& links, const URL& page) {
    struct Ranked {
        std::string address;
        int rank;
    };
    std::vector<Ranked> ranked;
    for (const auto& link : links) {
        auto resolved = URL::parse(link.href, page);
        if (!resolved || !(resolved->hasScheme("https") || resolved->hasScheme("http"))) continue;
        std::set<std::string> tokens;
        std::string rel = lowered(link.rel);
        std::string_view rest = rel;
        while (!rest.empty()) {
            auto cut = rest.find(' ');
            // Whole words are compared, so "shortcut icon" counts as an icon link while
            // "mask-icon" does not.
            if (auto piece = rest.substr(0, cut); !piece.empty()) tokens.emplace(piece);
            rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        }
        bool touch = tokens.contains("apple-touch-icon") || tokens.contains("apple-touch-icon-precomposed");
        if (!touch && !tokens.contains("icon")) continue;
        // Tested on the path, so a query after ".svg" does not hide the suffix.
        if (endsWith(lowered(resolved->path()), ".svg")) continue;
        if (link.type && lowered(*link.type).find("svg") != std::string::npos) continue;
        // Links of 32 and of no declared size rank 32 and 24; "/favicon.ico" follows at 0 and a
        // touch icon at -1, whatever size it declares.
        ranked.push_back({resolved->absoluteString(), touch ? -1 : declaredSize(link.sizes)});
    }
    if (auto fallback = URL::parse("/favicon.ico", page)) {
        const auto& address = fallback->absoluteString();
        // When a link names this address already, the link's own rank stands.
        if (std::none_of(ranked.begin(), ranked.end(), [&](const Ranked& r) { return r.address == address; }))
            ranked.push_back({address, 0});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.rank > b.rank; });
    std::vector<std::string> addresses;
    std::set<std::string> seen;
    for (auto& r : ranked)
        if (seen.insert(r.address).second) addresses.push_back(std::move(r.address));
    return addresses;
}

std::vector<std::string> iconLinks(std::string_view html, const URL& page) { return bestFirst(readLinks(html), page); }

bool drawsAsMark(double coverage, double luminance, double chroma, double lightShare) {
    // A dark icon with a small white detail still averages dark, so light pixels have a separate
    // bound: 10 in 200 inked give 0.05 and are refused.
    return coverage < 0.9 && luminance < 0.25 && chroma < 0.08 && lightShare < 0.03;
}

}  // namespace morvane::MobileFavicons
