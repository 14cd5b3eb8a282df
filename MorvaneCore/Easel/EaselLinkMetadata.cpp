#include "MorvaneCore/Easel/EaselLinkMetadata.h"

#include <algorithm>
#include <map>
#include <vector>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

// The patterns are fixed, so each compiles once (and a static is safe across threads).
Regex pattern(std::string_view text, bool caseInsensitive = true) { return *Regex::compile(text, {.caseInsensitive = caseInsensitive}); }

std::vector<std::string> matches(const Regex& regex, std::string_view text) {
    std::vector<std::string> out;
    for (const RegexMatch& m : regex.allMatches(text)) out.push_back(m.text());
    return out;
}

std::string replaced(std::string text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) text.replace(at, what.size(), with);
    return text;
}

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
    for (auto [entity, character] : entities) text = replaced(std::move(text), entity, character);
    return text;
}

std::string clean(std::string_view text) {
    static const Regex space = pattern(R"(\s+)", false);
    std::string spaced = space.replacingMatches(text, " ");
    const auto first = spaced.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return spaced.substr(first, spaced.find_last_not_of(' ') - first + 1);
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

    static const Regex metaTag = pattern(R"(<meta\b[^>]*>)"), titleTag = pattern(R"(<title\b[^>]*>[\s\S]*?</title>)"), anyTag = pattern("<[^>]+>", false),
                       linkTag = pattern(R"(<link\b[^>]*>)");
    std::vector<std::pair<std::string, std::string>> metas;
    for (const std::string& tag : matches(metaTag, markup)) {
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
    if (auto t = matches(titleTag, markup); !t.empty())
        titleText = clean(decode(anyTag.replacingMatches(t[0], "")));

    EaselLinkMetadata out;
    std::optional<std::string> image = meta("og:image");
    if (!image) image = meta("og:image:url");
    if (!image) image = meta("twitter:image");
    if (image) out.image = absolute(*image, url);

    std::vector<std::pair<std::string, std::string>> links;
    for (const std::string& tag : matches(linkTag, markup)) {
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
