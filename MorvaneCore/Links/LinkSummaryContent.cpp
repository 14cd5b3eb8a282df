/*
 * Reduces a page's raw HTML to a title, a description, an image address and plain body text.
 * extractText reads the first three from the head, then narrows the body to its article or main
 * element, drops hidden elements, comments and tags, and only then decodes entities, so that an
 * escaped "&lt;" is never taken for a tag. Hand-written scans stand in for regular expressions and
 * must give the same result; where letter case folding could make them differ, the expressions
 * themselves run, compiled once and shared.
 */
#include "MorvaneCore/Links/LinkSummaryContent.h"

#include <array>
#include <charconv>
#include <map>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Links/LinkSummaryPolicy.h"
#include "MorvaneCore/Office/OfficeText.h"

namespace morvane {

namespace {

const Regex& compiled(std::string_view pattern) {
    // Patterns are fixed texts; each is compiled once and shared.
    static std::mutex lock;
    // References are handed out and used after the lock is released. That works because a map's
    // nodes stay where they are when others are added, and nothing here is erased.
    static std::map<std::string, Regex, std::less<>> cache;
    std::lock_guard guard(lock);
    auto it = cache.find(pattern);
    if (it == cache.end()) it = cache.emplace(std::string(pattern), Regex::compile(pattern).value()).first;
    return it->second;
}

// Lowering only ASCII letters keeps every byte in place, so the offset also fits the original
// text.
std::size_t findIgnoringASCIICase(std::string_view text, std::string_view lowerNeedle) {
    const std::string lowered = Text::asciiLowercased(text);
    return lowered.find(lowerNeedle);
}

// At most `count` characters; plain ASCII is counted without the break iterator (CR LF is one
// character there too).
std::string characterPrefix(std::string_view text, std::size_t count) {
    // A character takes at least one byte, so a text with no more bytes than count already fits.
    if (text.size() <= count) return std::string(text);
    std::size_t at = 0, characters = 0;
    while (at < text.size() && characters < count && static_cast<unsigned char>(text[at]) < 0x80) {
        at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
        ++characters;
    }
    // A following mark or joiner could belong to the last character: let ICU decide then.
    if (characters == count && (at == text.size() || static_cast<unsigned char>(text[at]) < 0x80)) return std::string(text.substr(0, at));
    // Reached only when CR LF pairs made the characters fewer than the bytes: the whole text is
    // ASCII and within the count.
    if (at == text.size()) return std::string(text);
    return Text::graphemePrefix(text, count);
}

// Letters whose case folding gives ASCII letters of the tag names searched ("\u017F" is s,
// "\u212A" k, the two ligatures "st"): without them an ASCII-lowered copy finds exactly what
// a case-insensitive pattern would.
bool foldsIntoASCII(std::string_view text) {
    for (std::string_view letter : {"\u017F", "\u212A", "\uFB05", "\uFB06"})
        if (text.find(letter) != std::string_view::npos) return true;
    return false;
}

// Each "<tag ...>...</tag>" (the first end tag after the start tag) becomes one space, as the
// pattern "(?is)<tag[^>]*>.*?</tag>" does.
void withoutElements(std::string& text, std::string& lower, std::string_view tag) {
    // text and lower must match byte for byte. Offsets found in lower cut both, and both are
    // rewritten alike so that the next tag can use them again. The name is not checked for its
    // end, so "<style" also starts at "<styles>", as in the pattern.
    const std::string open = "<" + std::string(tag), close = "</" + std::string(tag) + ">";
    if (lower.find(open) == std::string::npos) return;
    std::string out, outLower;
    std::size_t kept = 0;
    for (std::size_t from = 0;;) {
        const std::size_t start = lower.find(open, from);
        if (start == std::string::npos) break;
        const std::size_t end = lower.find('>', start + open.size());
        if (end == std::string::npos) break;
        const std::size_t last = lower.find(close, end + 1);
        // With no end tag after this start there is none after a later one either, so the rest
        // stays as it is.
        if (last == std::string::npos) break;
        out.append(text, kept, start - kept);
        outLower.append(lower, kept, start - kept);
        out += ' ';
        outLower += ' ';
        kept = from = last + close.size();
    }
    out.append(text, kept, std::string::npos);
    outLower.append(lower, kept, std::string::npos);
    text = std::move(out);
    lower = std::move(outLower);
}

// The match of "(?is)<tag[\s>].*</tag>" (first start tag to last end tag): empty when there is
// none, nothing when only the pattern itself can tell (a rarer space after the tag's name).
std::optional<std::string> mainContent(const std::string& text, const std::string& lower, std::string_view tag) {
    const std::string open = "<" + std::string(tag), close = "</" + std::string(tag) + ">";
    for (std::size_t start = lower.find(open); start != std::string::npos; start = lower.find(open, start + 1)) {
        const std::size_t next = start + open.size();
        // The text ends right after the name, so neither this start nor a later one can match.
        if (next >= text.size()) return std::string();
        const unsigned char c = static_cast<unsigned char>(text[next]);
        if (c >= 0x80 || c == '\v' || (c >= 0x1C && c <= 0x1F)) return std::nullopt;
        // A longer name such as "<mainframe>" is another element; the search goes on with the next
        // start.
        if (c != '>' && c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\r') continue;
        const std::size_t last = lower.rfind(close);
        // The end tag must come after the character that follows the name. rfind already gave the
        // last one, so a later start could not do better.
        if (last == std::string::npos || last < next + 1) return std::string();
        return text.substr(start, last + close.size() - start);
    }
    return std::string();
}

// Each match of "(?s)<!--.*?-->" becomes one space.
std::string withoutComments(const std::string& text) {
    std::string out;
    std::size_t kept = 0;
    for (std::size_t from = 0;;) {
        const std::size_t start = text.find("<!--", from);
        if (start == std::string::npos) break;
        // Searched after all four characters of the opening, so "<!-->" does not close itself.
        const std::size_t end = text.find("-->", start + 4);
        if (end == std::string::npos) break;
        out.append(text, kept, start - kept);
        out += ' ';
        kept = from = end + 3;
    }
    out.append(text, kept, std::string::npos);
    return out;
}

// Each match of "<[^>]+>" becomes one space.
std::string withoutTags(const std::string& text) {
    std::string out;
    std::size_t kept = 0;
    for (std::size_t from = 0;;) {
        const std::size_t start = text.find('<', from);
        if (start == std::string::npos) break;
        // "<>" has nothing between its brackets, and the pattern wants at least one character;
        // only this "<" is passed over and the text stays.
        if (start + 1 < text.size() && text[start + 1] == '>') {
            from = start + 1;
            continue;
        }
        // Another "<" on the way does not matter: "a<b<c>d" becomes "a d".
        const std::size_t end = text.find('>', start + 1);
        if (end == std::string::npos) break;
        out.append(text, kept, start - kept);
        out += ' ';
        kept = from = end + 1;
    }
    out.append(text, kept, std::string::npos);
    return out;
}

}  // namespace

// The matches of "&#[xX]?[0-9a-fA-F]{1,6};", found by hand: hex digits never include ";", so a
// reference is a run of one to six of them closed by ";".
std::string LinkSummaryContent::decodeNumericEntities(std::string_view text) {
    if (text.find("&#") == std::string_view::npos) return std::string(text);
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    std::string out;
    out.reserve(text.size());
    std::size_t kept = 0;
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 1)) {
        std::size_t i = at + 2;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        std::size_t end = i;
        while (end < text.size() && end - i < 7 && isHex(text[end])) ++end;
        // The count stops at seven digits, enough to show that a run is too long: "&#1234567;"
        // stays as written, and so does "&#;".
        if (end == i || end - i > 6 || end >= text.size() || text[end] != ';') continue;
        const std::string_view digits = text.substr(i, end - i);
        std::uint32_t value = 0;
        auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        out.append(text.substr(kept, at - kept));
        // The scan accepts hex digits even without an "x", so a decimal reference like "&#12ab;"
        // stops early in from_chars and is copied unchanged. So are surrogates and values past the
        // last scalar, such as "&#x110000;". "&#8212;" passes and becomes U+2014.
        if (error != std::errc() || stop != digits.data() + digits.size() || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            out.append(text.substr(at, end + 1 - at));
        else
            OfficeText::appendScalar(out, value);
        kept = end + 1;
        // The next search then starts just after the ";".
        at = end;
    }
    out.append(text.substr(kept));
    return out;
}

std::string LinkSummaryContent::cleanHTMLText(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> named{{
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&quot;", "\""},
        {"&apos;", "'"},
        {"&nbsp;", " "},
        {"&mdash;", "\u2014"},
        {"&ndash;", "\u2013"},
        {"&hellip;", "\u2026"},
        {"&rsquo;", "\u2019"},
        {"&lsquo;", "\u2018"},
        {"&rdquo;", "\u201D"},
        {"&ldquo;", "\u201C"},
        {"&copy;", "\u00A9"},
    }};
    std::string decoded(text);
    if (decoded.find('&') != std::string::npos) {
        for (const auto& [entity, character] : named) decoded = Text::replacingAll(std::move(decoded), entity, character);
        // "&amp;" comes last so that text is decoded once only: "&amp;lt;" ends as "&lt;", not
        // "<".
        decoded = Text::replacingAll(decodeNumericEntities(decoded), "&amp;", "&");
    }
    // Joined after decoding, so spaces that came from entities collapse too: "a&nbsp; b" becomes
    // "a b".
    return Text::joinedWords(decoded);
}

// The white space required before the name keeps "name" from matching inside "data-name". Double
// quotes are tried over the whole tag before single ones, and unquoted values are not found. Every
// name adds patterns to the shared cache for good, so pass fixed names only.
std::optional<std::string> LinkSummaryContent::attribute(std::string_view name, std::string_view tag) {
    for (char quote : {'"', '\''}) {
        const std::string q(1, quote);
        auto match = compiled("(?i)\\s\\Q" + std::string(name) + "\\E\\s*=\\s*" + q + "([^" + q + "]*)" + q).firstMatch(tag);
        if (!match) continue;
        const std::string& found = match->text();
        // The match starts before the name and ends with the closing quote, so the first quote is
        // the opening one. For ' content="Hi"' it is at 9 of 13 bytes, and 13 - 9 - 2 = 2
        // characters remain.
        const std::size_t open = found.find(quote);
        return found.substr(open + 1, found.size() - open - 2);
    }
    return std::nullopt;
}

// Collects the meta tags first and then goes through names in order, so the caller's order decides
// and not the page's. Keys are stored in lower case, so names must be lower case as well.
std::optional<std::string> LinkSummaryContent::metaContent(std::string_view html, const std::vector<std::string>& names) {
    std::map<std::string, std::string, std::less<>> values;
    const Regex& meta = compiled("(?is)<meta\\b[^>]*>");
    for (auto match = meta.firstMatch(html); match; match = meta.firstMatch(html, match->range().end)) {
        const std::string& tag = match->text();
        auto key = attribute("name", tag);
        // "property" counts only when the tag has no quoted "name".
        if (!key) key = attribute("property", tag);
        if (!key) continue;
        auto value = attribute("content", tag);
        if (!value) continue;
        // try_emplace keeps the first value when a key is repeated.
        values.try_emplace(Text::lowercased(*key), cleanHTMLText(*value));
        // An empty match would start the next search at the same place and never end.
        if (match->range().size() == 0) break;
    }
    for (const auto& name : names)
        if (auto it = values.find(name); it != values.end() && !it->second.empty()) return it->second;
    return std::nullopt;
}

LinkSummaryContent::Extracted LinkSummaryContent::extractText(std::string_view input) {
    static const std::vector<std::string> titleNames{"og:title", "twitter:title"};
    static const std::vector<std::string> descriptionNames{"description", "og:description", "twitter:description"};
    static const std::vector<std::string> imageNames{"og:image", "og:image:url", "og:image:secure_url", "twitter:image"};

    // Cutting first bounds the work of all the scans below.
    const std::string html = characterPrefix(input, maxHTMLLength);
    const std::size_t headEnd = findIgnoringASCIICase(html, "</head>");
    // Without "</head>" the head is the first 64,000 characters, while the body below is the whole
    // page.
    const std::string head = headEnd != std::string::npos ? html.substr(0, headEnd) : characterPrefix(html, headFallbackLength);

    Extracted out;
    if (auto match = compiled("(?is)<title[^>]*>(.*?)</title>").firstMatch(head)) {
        const std::string& tag = match->text();
        // For "<title>A</title>" open is 7 and close is 8, leaving "A". An empty title has both at
        // 7 and falls through to the meta tags.
        const std::size_t open = tag.find('>') + 1, close = tag.rfind("</");
        std::string title = cleanHTMLText(close > open ? std::string_view(tag).substr(open, close - open) : std::string_view());
        if (!title.empty()) out.title = std::move(title);
    }
    if (!out.title) out.title = metaContent(head, titleNames);
    out.description = metaContent(head, descriptionNames);
    out.image = metaContent(head, imageNames);

    std::string body = headEnd != std::string::npos ? html.substr(headEnd + 7) : html;
    // Worked out once: the body only shrinks from here, so a false answer stays right.
    const bool folds = foldsIntoASCII(body);
    std::string lower = Text::asciiLowercased(body);
    // Spares a tag the costly search when its name does not occur. With folding letters present
    // the lowered copy cannot tell, so the tag is always tried.
    const auto mayHold = [&](std::string_view tag) { return folds || lower.find("<" + std::string(tag)) != std::string::npos; };
    for (std::string_view main : {"article", "main"}) {
        if (!mayHold(main)) continue;
        // Three outcomes: text is the element, an empty string means no match and moves on to the
        // next tag, and nothing leaves the question to the pattern below. "article" is tried first
        // and wins over "main" wherever they stand in the page.
        if (auto found = folds ? std::nullopt : mainContent(body, lower, main)) {
            if (found->empty()) continue;
            body = std::move(*found);
            // Rebuilt for the shorter body, since withoutElements relies on equal offsets.
            lower = Text::asciiLowercased(body);
            break;
        }
        if (auto match = compiled("(?is)<" + std::string(main) + "[\\s>].*</" + std::string(main) + ">").firstMatch(body)) {
            body = match->text();
            lower = Text::asciiLowercased(body);
            break;
        }
    }
    // These go with their contents, because removing tags alone would leave scripts and styles in
    // the text. In the pattern branch lower falls behind body, which is harmless as folds stays
    // true and lower is not read again.
    for (std::string_view hidden : {"script", "style", "svg", "noscript", "template"}) {
        if (folds) body = compiled("(?is)<" + std::string(hidden) + "[^>]*>.*?</" + std::string(hidden) + ">").replacingMatches(body, " ");
        else withoutElements(body, lower, hidden);
    }
    // Comments go first: a ">" inside one would end it early as a tag, and "<!-- a > b -->" would
    // leave "b -->" behind.
    body = withoutTags(withoutComments(body));
    // The limit applies after cleaning, so it counts visible text and not markup or runs of
    // spaces.
    out.bodyText = characterPrefix(cleanHTMLText(body), maxContentLength);
    return out;
}

std::optional<std::string> LinkSummaryContent::Extracted::imageURL(std::string_view page) const {
    if (!image) return std::nullopt;
    auto base = URL::parse(page);
    // If the page address does not parse, the image must be a full address by itself; a relative
    // one has no scheme and is turned down below.
    auto url = base ? URL::parse(*image, *base) : URL::parse(*image);
    if (!url || !url->scheme()) return std::nullopt;
    // The policy sees the resolved address, so a relative path is judged together with the page's
    // host.
    if (!LinkSummaryPolicy::canPreview(url->absoluteString(), std::nullopt)) return std::nullopt;
    return url->absoluteString();
}

}  // namespace morvane
