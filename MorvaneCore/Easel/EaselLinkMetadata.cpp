#include "MorvaneCore/Easel/EaselLinkMetadata.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

// The patterns are fixed, so each compiles once (and a static is safe across threads).
Regex pattern(std::string_view text, bool caseInsensitive = true) { return *Regex::compile(text, {.caseInsensitive = caseInsensitive}); }

std::map<std::string, std::string> attributes(std::string_view tag) {
    std::map<std::string, std::string> out;
    static const Regex attribute = pattern(R"re(([a-zA-Z:_-]+)\s*=\s*("([^"]*)"|'([^']*)'|([^\s>]+)))re", false);
    for (const RegexMatch& m : attribute.allMatches(tag))
        out[Text::lowercased(*m.group(1))] = m.group(3).value_or(m.group(4).value_or(m.group(5).value_or("")));
    return out;
}

std::string decode(std::string text) {
    static constexpr std::pair<std::string_view, std::string_view> entities[] = {
        {"&amp;", "&"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&#x27;", "'"}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", " "}};
    for (auto [entity, character] : entities) text = Text::replacingAll(std::move(text), entity, character);
    return text;
}

std::string clean(std::string_view text) {
    static const Regex space = pattern(R"(\s+)", false);
    std::string spaced = space.replacingMatches(text, " ");
    const auto first = spaced.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return spaced.substr(first, spaced.find_last_not_of(' ') - first + 1);
}

// Whether `name` (lower-case ASCII) stands at `at`, ignoring case; the end of it when it does. The
// Kelvin sign folds to "k" as it does for the case-insensitive patterns this scan stands for.
std::optional<std::size_t> named(std::string_view text, std::size_t at, std::string_view name) {
    for (char c : name) {
        if (at < text.size() && std::tolower(static_cast<unsigned char>(text[at])) == c) ++at;
        else if (c == 'k' && text.substr(at).starts_with("\u212A")) at += 3;
        else return std::nullopt;
    }
    return at;
}

// A word boundary after a name: the text ends or a character that is no word character follows.
bool wordEnds(std::string_view text, std::size_t at) {
    if (at >= text.size()) return true;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto i = static_cast<std::int32_t>(at);
    UChar32 c = 0;
    U8_NEXT(bytes, i, static_cast<std::int32_t>(text.size()), c);
    if (c < 0) return true;
    const auto type = u_charType(c);
    return !(u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK ||
             type == U_COMBINING_SPACING_MARK || type == U_DECIMAL_DIGIT_NUMBER || type == U_CONNECTOR_PUNCTUATION || c == 0x200C ||
             c == 0x200D);
}

// The meta and link tags ("<meta" or "<link", then to the next ">"), each scanned on from the end
// of the last, and the first title element, in one pass from the start: a search that fails
// fails for the rest of the text too, so unclosed tags cost no more than the text's length.
struct Tags {
    std::vector<std::string_view> metas, links;
    std::optional<std::string_view> title;
};

Tags tags(std::string_view markup) {
    Tags out;
    std::size_t metaFrom = 0, linkFrom = 0;
    bool closed = true;    // whether a ">" may still follow
    bool titled = false;   // the title was found, or no "</title>" follows
    for (std::size_t at = markup.find('<'); at != std::string_view::npos && closed; at = markup.find('<', at + 1)) {
        for (auto [name, list, from] : {std::tuple{"meta", &out.metas, &metaFrom}, std::tuple{"link", &out.links, &linkFrom}}) {
            if (at < *from) continue;
            const auto end = named(markup, at + 1, name);
            if (!end || !wordEnds(markup, *end)) continue;
            const auto gt = markup.find('>', *end);
            if (gt == std::string_view::npos) {
                closed = false;
                break;
            }
            list->push_back(markup.substr(at, gt + 1 - at));
            *from = gt + 1;
        }
        if (titled || !closed) continue;
        const auto end = named(markup, at + 1, "title");
        if (!end || !wordEnds(markup, *end)) continue;
        const auto gt = markup.find('>', *end);
        if (gt == std::string_view::npos) break;  // no ">" follows: no tag of any kind either
        std::size_t close = gt + 1;
        for (; (close = markup.find('<', close)) != std::string_view::npos; ++close)
            if (auto after = named(markup, close + 1, "/title>")) {
                out.title = markup.substr(at, *after - at);
                break;
            }
        titled = true;  // found, or no "</title>" follows anywhere
    }
    return out;
}

std::optional<std::string> absolute(std::string_view text, std::string_view base) {
    const auto page = URL::parse(base);
    const auto resolved = page ? URL::parse(text, *page) : URL::parse(text);
    if (!resolved || !(resolved->hasScheme("http") || resolved->hasScheme("https"))) return std::nullopt;
    return resolved->absoluteString();
}

}  // namespace

EaselLinkMetadata EaselLinkMetadata::parse(std::string_view html, std::string_view url) {
    const std::string markup = Text::graphemeCount(html) > maxBytes ? Text::graphemePrefix(html, maxBytes) : std::string(html);

    static const Regex anyTag = pattern("<[^>]+>", false);
    const Tags found = tags(markup);
    std::vector<std::pair<std::string, std::string>> metas;
    for (std::string_view tag : found.metas) {
        auto a = attributes(tag);
        auto content = a.find("content");
        auto key = a.contains("property") ? a.find("property") : a.find("name");
        if (content != a.end() && key != a.end()) metas.emplace_back(Text::lowercased(key->second), decode(content->second));
    }
    auto meta = [&](std::string_view key) -> std::optional<std::string> {
        for (const auto& [k, v] : metas)
            if (k == key) {
                std::string value = clean(v);
                return value.empty() ? std::nullopt : std::optional(value);
            }
        return std::nullopt;
    };

    std::string titleText;
    if (found.title) titleText = clean(decode(anyTag.replacingMatches(*found.title, "")));

    EaselLinkMetadata out;
    std::optional<std::string> image = meta("og:image");
    if (!image) image = meta("og:image:url");
    if (!image) image = meta("twitter:image");
    if (image) out.image = absolute(*image, url);

    std::vector<std::pair<std::string, std::string>> links;
    for (std::string_view tag : found.links) {
        auto a = attributes(tag);
        if (a.contains("rel") && a.contains("href")) links.emplace_back(Text::lowercased(a["rel"]), decode(a["href"]));
    }
    std::string icon = "/favicon.ico";
    for (std::string_view rel : {"apple-touch-icon", "icon", "shortcut icon"}) {
        auto it = std::ranges::find(links, rel, &std::pair<std::string, std::string>::first);
        if (it != links.end()) {
            icon = it->second;
            break;
        }
    }
    out.icon = absolute(icon, url);

    out.title = meta("og:title");
    if (!out.title && !titleText.empty()) out.title = titleText;
    out.summary = meta("og:description");
    if (!out.summary) out.summary = meta("description");
    return out;
}

}  // namespace morvane
