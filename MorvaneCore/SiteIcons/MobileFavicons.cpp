#include "MorvaneCore/SiteIcons/MobileFavicons.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/RegexBudget.h"

namespace morvane::MobileFavicons {

namespace {

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string decodeAmpersands(std::string value) {
    std::string::size_type at = 0;
    while ((at = value.find("&amp;", at)) != std::string::npos) {
        value.replace(at, 5, "&");
        at += 1;
    }
    return value;
}

// Every match of a case-insensitive pattern, in order; none when it does not compile. The page
// writes the text, so the engine's work is bounded: past it no further match is found.
std::vector<icu::UnicodeString> matches(const icu::UnicodeString& pattern, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(new icu::RegexMatcher(pattern, text, UREGEX_CASE_INSENSITIVE, status));
    std::vector<icu::UnicodeString> found;
    if (U_SUCCESS(status)) matcher->setTimeLimit(regexTickBudget(static_cast<std::size_t>(text.length())), status);
    if (U_FAILURE(status)) return found;
    while (matcher->find(status) && U_SUCCESS(status)) found.push_back(matcher->group(status));
    return found;
}

// The value of one attribute of a tag: double-quoted, single-quoted or bare.
std::optional<std::string> attribute(std::string_view name, const icu::UnicodeString& tag) {
    icu::UnicodeString pattern = icu::UnicodeString::fromUTF8("\\b" + std::string(name) +
                                                              "\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))");
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(pattern, tag, UREGEX_CASE_INSENSITIVE, status);
    if (U_SUCCESS(status)) matcher.setTimeLimit(regexTickBudget(static_cast<std::size_t>(tag.length())), status);
    if (U_FAILURE(status) || !matcher.find(status) || U_FAILURE(status)) return std::nullopt;
    for (int group = 1; group <= 3; ++group) {
        if (matcher.start(group, status) < 0 || U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            continue;
        }
        return decodeAmpersands(toUTF8(matcher.group(group, status)));
    }
    return std::nullopt;
}

int declaredSize(const std::optional<std::string>& sizes) {
    if (!sizes) return 24;
    std::string text = lowered(*sizes);
    std::string_view rest = text;
    while (!rest.empty()) {
        auto cut = rest.find('x');
        std::string_view piece = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        if (piece.empty()) continue;
        int value = 0;
        auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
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
    std::string_view head = headEnd == std::string::npos ? html : html.substr(0, headEnd);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(head.data(), static_cast<int32_t>(head.size())));
    std::vector<IconLink> links;
    for (const auto& tag : matches(icu::UnicodeString("<link\\b[^>]*>"), text)) {
        auto rel = attribute("rel", tag);
        if (!rel) continue;
        auto href = attribute("href", tag);
        if (!href) continue;
        links.push_back({*rel, *href, attribute("sizes", tag), attribute("type", tag)});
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
            if (auto piece = rest.substr(0, cut); !piece.empty()) tokens.emplace(piece);
            rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        }
        bool touch = tokens.contains("apple-touch-icon") || tokens.contains("apple-touch-icon-precomposed");
        if (!touch && !tokens.contains("icon")) continue;
        if (endsWith(lowered(resolved->path()), ".svg")) continue;
        if (link.type && lowered(*link.type).find("svg") != std::string::npos) continue;
        ranked.push_back({resolved->absoluteString(), touch ? -1 : declaredSize(link.sizes)});
    }
    if (auto fallback = URL::parse("/favicon.ico", page)) {
        const auto& address = fallback->absoluteString();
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
    return coverage < 0.9 && luminance < 0.25 && chroma < 0.08 && lightShare < 0.03;
}

}  // namespace morvane::MobileFavicons
