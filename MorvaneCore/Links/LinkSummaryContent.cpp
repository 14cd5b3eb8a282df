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
    static std::map<std::string, Regex, std::less<>> cache;
    std::lock_guard guard(lock);
    auto it = cache.find(pattern);
    if (it == cache.end()) it = cache.emplace(std::string(pattern), Regex::compile(pattern).value()).first;
    return it->second;
}

std::size_t findIgnoringASCIICase(std::string_view text, std::string_view lowerNeedle) {
    const std::string lowered = Text::asciiLowercased(text);
    return lowered.find(lowerNeedle);
}

// At most `count` characters, without counting when the bytes already fit.
std::string characterPrefix(std::string_view text, std::size_t count) {
    if (text.size() <= count) return std::string(text);
    return Text::graphemePrefix(text, count);
}

}  // namespace

std::string LinkSummaryContent::decodeNumericEntities(std::string_view text) {
    if (text.find("&#") == std::string_view::npos) return std::string(text);
    return compiled("&#[xX]?[0-9a-fA-F]{1,6};").replacingMatches(text, [](const RegexMatch& match) {
        const std::string& whole = match.text();
        std::string_view digits = std::string_view(whole).substr(2, whole.size() - 3);
        int base = 10;
        if (digits.starts_with('x') || digits.starts_with('X')) {
            digits.remove_prefix(1);
            base = 16;
        }
        std::uint32_t value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value > 0x10FFFF ||
            (value >= 0xD800 && value <= 0xDFFF))
            return whole;
        std::string out;
        OfficeText::appendScalar(out, value);
        return out;
    });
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
        decoded = Text::replacingAll(decodeNumericEntities(decoded), "&amp;", "&");
    }
    return Text::joinedWords(decoded);
}

std::optional<std::string> LinkSummaryContent::attribute(std::string_view name, std::string_view tag) {
    for (char quote : {'"', '\''}) {
        const std::string q(1, quote);
        auto match = compiled("(?i)\\s\\Q" + std::string(name) + "\\E\\s*=\\s*" + q + "([^" + q + "]*)" + q).firstMatch(tag);
        if (!match) continue;
        const std::string& found = match->text();
        const std::size_t open = found.find(quote);
        return found.substr(open + 1, found.size() - open - 2);
    }
    return std::nullopt;
}

std::optional<std::string> LinkSummaryContent::metaContent(std::string_view html, const std::vector<std::string>& names) {
    std::map<std::string, std::string, std::less<>> values;
    const Regex& meta = compiled("(?is)<meta\\b[^>]*>");
    for (auto match = meta.firstMatch(html); match; match = meta.firstMatch(html, match->range().end)) {
        const std::string& tag = match->text();
        auto key = attribute("name", tag);
        if (!key) key = attribute("property", tag);
        if (!key) continue;
        auto value = attribute("content", tag);
        if (!value) continue;
        values.try_emplace(Text::lowercased(*key), cleanHTMLText(*value));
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

    const std::string html = characterPrefix(input, maxHTMLLength);
    const std::size_t headEnd = findIgnoringASCIICase(html, "</head>");
    const std::string head = headEnd != std::string::npos ? html.substr(0, headEnd) : characterPrefix(html, headFallbackLength);

    Extracted out;
    if (auto match = compiled("(?is)<title[^>]*>(.*?)</title>").firstMatch(head)) {
        const std::string& tag = match->text();
        const std::size_t open = tag.find('>') + 1, close = tag.rfind("</");
        std::string title = cleanHTMLText(close > open ? std::string_view(tag).substr(open, close - open) : std::string_view());
        if (!title.empty()) out.title = std::move(title);
    }
    if (!out.title) out.title = metaContent(head, titleNames);
    out.description = metaContent(head, descriptionNames);
    out.image = metaContent(head, imageNames);

    std::string body = headEnd != std::string::npos ? html.substr(headEnd + 7) : html;
    for (const char* main : {"(?is)<article[\\s>].*</article>", "(?is)<main[\\s>].*</main>"}) {
        if (auto match = compiled(main).firstMatch(body)) {
            body = match->text();
            break;
        }
    }
    for (const char* hidden : {"(?is)<script[^>]*>.*?</script>", "(?is)<style[^>]*>.*?</style>", "(?is)<svg[^>]*>.*?</svg>",
                               "(?is)<noscript[^>]*>.*?</noscript>", "(?is)<template[^>]*>.*?</template>", "(?s)<!--.*?-->"})
        body = compiled(hidden).replacingMatches(body, " ");
    body = compiled("<[^>]+>").replacingMatches(body, " ");
    out.bodyText = characterPrefix(cleanHTMLText(body), maxContentLength);
    return out;
}

std::optional<std::string> LinkSummaryContent::Extracted::imageURL(std::string_view page) const {
    if (!image) return std::nullopt;
    auto base = URL::parse(page);
    auto url = base ? URL::parse(*image, *base) : URL::parse(*image);
    if (!url || !url->scheme()) return std::nullopt;
    if (!LinkSummaryPolicy::canPreview(url->absoluteString(), std::nullopt)) return std::nullopt;
    return url->absoluteString();
}

}  // namespace morvane
