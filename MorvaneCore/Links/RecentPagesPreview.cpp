#include "MorvaneCore/Links/RecentPagesPreview.h"

#include <algorithm>
#include <unordered_set>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/History/HistoryEntry.h"

namespace morvane {

namespace {

using RecentPagesPreview::Site;

constexpr std::string_view linearHost = "linear.app", figmaHost = "figma.com", notionHost = "notion.so",
                           notionSecondDomain = "notion.com", notionAppHost = "app.notion.com", notionSites = "notion.site",
                           atlassianSites = "atlassian.net";
constexpr std::array<std::string_view, 5> excluded{"notion.so/samlauthcallback", "notion.so/externalintegrationauthcallback",
                                                   "notion.so/googlepopupcallback", "notion.so/oauth2callback", "figma.com/files/recent"};

std::string hostWithoutWWW(const URL& url) {
    return std::string(withoutLeadingWWW(Text::lowercased(url.host().value_or(""))));
}

std::string decodedPath(const URL& url) {
    return percentDecode(url.encodedPath()).value_or(std::string(url.encodedPath()));
}

// A cheap look at the text before parsing: a site's address names its domain somewhere.
std::string_view domainOf(Site site) {
    switch (site) {
        case Site::linear: return linearHost;
        case Site::figma: return figmaHost;
        case Site::notion: return "notion.";
        case Site::confluence: return atlassianSites;
    }
    return {};
}

bool mentions(std::string_view text, std::string_view lowerNeedle) {
    if (text.size() < lowerNeedle.size()) return false;
    for (std::size_t i = 0; i + lowerNeedle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < lowerNeedle.size()) {
            char c = text[i + k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != lowerNeedle[k]) break;
            ++k;
        }
        if (k == lowerNeedle.size()) return true;
    }
    return false;
}

}  // namespace

std::string_view RecentPagesPreview::emptyText(Site site) {
    switch (site) {
        case Site::linear: return "Recent Linear projects and issues appear here.";
        case Site::notion: return "Recent Notion docs appear here.";
        case Site::figma: return "Recent Figma files appear here.";
        case Site::confluence: return "Recent Confluence pages appear here.";
    }
    return {};
}

std::string_view RecentPagesPreview::newLabel(Site site) {
    switch (site) {
        case Site::linear: return "New Issue";
        case Site::figma: return "New File";
        case Site::notion:
        case Site::confluence: return "New Page";
    }
    return {};
}

std::string_view RecentPagesPreview::newURL(Site site) {
    switch (site) {
        case Site::linear: return "https://linear.app/new";
        case Site::notion: return "https://notion.so/new";
        case Site::figma: return "https://figma.com/new";
        case Site::confluence: return "https://confluence.new";
    }
    return {};
}

std::optional<Site> RecentPagesPreview::site(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !url->scheme() || (*url->scheme() != "https" && *url->scheme() != "http") || !url->host()) return std::nullopt;
    const std::string host = hostWithoutWWW(*url);
    if (host == linearHost) return Site::linear;
    if (host == figmaHost) return Site::figma;
    if (host == notionHost || host == notionSecondDomain || host == notionAppHost || hostIsBelow(host, notionSites))
        return Site::notion;
    if (hostIsBelow(host, atlassianSites)) {
        const std::string path = decodedPath(*url);
        if (path == "/wiki" || path.starts_with("/wiki/")) return Site::confluence;
    }
    return std::nullopt;
}

std::string RecentPagesPreview::key(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !url->host()) return std::string(address);
    std::string path = decodedPath(*url);
    while (path.ends_with('/')) path.pop_back();
    std::vector<std::string> kept;
    for (const auto& item : url->queryItems().value_or(std::vector<URLQueryItem>{}))
        if (item.name == "p" || item.name == "pageId") kept.push_back(item.name + "=" + item.value.value_or(""));
    std::sort(kept.begin(), kept.end());
    std::string out = hostWithoutWWW(*url) + path;
    for (std::size_t i = 0; i < kept.size(); ++i) (out += i ? "&" : "?") += kept[i];
    return out;
}

std::vector<RecentPagesPreview::Page> RecentPagesPreview::pages(std::string_view current, const std::vector<HistoryEntry>& history,
                                                                const TidyTitle& tidy, int limit) {
    std::vector<Page> out;
    const auto currentSite = site(current);
    if (!currentSite || limit <= 0) return out;
    const std::string currentKey = key(current);
    std::string confluenceHost;
    if (*currentSite == Site::confluence) confluenceHost = Text::lowercased(URL::parse(current)->host().value_or(""));

    std::vector<const HistoryEntry*> candidates;
    const std::string_view domain = domainOf(*currentSite);
    for (const auto& entry : history)
        if (mentions(entry.url, domain)) candidates.push_back(&entry);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const HistoryEntry* a, const HistoryEntry* b) { return a->lastVisit > b->lastVisit; });

    std::unordered_set<std::string> seen;
    for (const HistoryEntry* entry : candidates) {
        if (static_cast<int>(out.size()) >= limit) break;
        if (site(entry->url) != currentSite) continue;
        if (*currentSite == Site::confluence) {
            auto url = URL::parse(entry->url);
            if (!url || !url->host() || Text::lowercased(*url->host()) != confluenceHost) continue;
        }
        std::string k = key(entry->url);
        if (k == currentKey) continue;
        if (std::any_of(excluded.begin(), excluded.end(), [&](std::string_view prefix) { return k.starts_with(prefix); })) continue;
        if (!seen.insert(std::move(k)).second) continue;
        std::string title = tidy(entry->title, entry->url);
        constexpr std::string_view figmaSuffix = " \u2013 Figma";
        if (*currentSite == Site::figma && title.ends_with(figmaSuffix) && Text::graphemeCount(title) > 8)
            title.resize(title.size() - figmaSuffix.size());
        title = Text::trimmingWhitespaceAndNewlines(title);
        if (title.empty() || title == entry->url) continue;
        out.push_back({std::move(title), entry->url, entry->lastVisit});
    }
    return out;
}

}  // namespace morvane
