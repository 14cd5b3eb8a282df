#include "MorvaneKit/Search/HistorySuggestions.h"
#include "MorvaneCore/Foundation/SiteHost.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Search/SearchText.h"
#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane {

namespace {

// Splits at dots and skips empty parts, so "a..b." gives "a" and "b". The views point into host,
// which must outlive them.
std::vector<std::string_view> labels(std::string_view host) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at <= host.size()) {
        auto dot = host.find('.', at);
        if (dot == std::string_view::npos) dot = host.size();
        if (dot > at) out.push_back(host.substr(at, dot - at));
        at = dot + 1;
    }
    return out;
}

std::string uppercasedFirstCharacter(std::string_view text) {
    if (text.empty()) return {};
    const auto first = SearchText::characterPrefix(text, 1);
    auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(first.data(), static_cast<int32_t>(first.size())));
    // The root locale keeps the result the same in every user language; Turkish rules would turn
    // "i" into a dotted capital. One character may become several, as "ß" becomes "SS", so the
    // text is rebuilt rather than changed in place.
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    out.append(text.substr(first.size()));
    return out;
}

// Better by more visits, then by a newer last visit.
template <typename T>
bool better(const T& a, const T& b) {
    if (a.visits != b.visits) return a.visits > b.visits;
    return a.lastVisit > b.lastVisit;
}

}  // namespace

namespace HistorySuggestions {

std::optional<std::string> display(std::string_view address) {
    auto url = URL::parse(address);
    if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) return std::nullopt;
    const auto rawHost = url->host();
    if (!rawHost) return std::nullopt;
    auto host = SearchText::lowercased(*rawHost);
    if (host.empty()) return std::nullopt;
    std::string key(withoutLeadingWWW(host));
    if (auto port = url->port()) key += fmt::format(":{}", *port);
    std::string_view path = url->encodedPath();
    // For a root page the path "/" becomes empty, so the key equals the host. complete relies on
    // this to recognize a host's root page.
    if (path.ends_with("/")) path.remove_suffix(1);
    key += path;
    if (auto query = url->query(); query && !query->empty()) {
        key += "?";
        key += *query;
    }
    return key;
}

std::vector<Page> pages(std::span<const Visit> visits) {
    std::vector<Page> result;
    // Maps a key to a position in result rather than to a pointer, since push_back may move the
    // pages.
    std::unordered_map<std::string, std::size_t> index;
    index.reserve(visits.size());
    for (const auto& visit : visits) {
        auto key = display(visit.url);
        if (!key) continue;
        auto [it, inserted] = index.try_emplace(*key, result.size());
        if (inserted) {
            Page page;
            page.url = visit.url;
            page.title = visit.title;
            page.visits = 1;
            page.lastVisit = visit.date;
            // The host is cut from the key before the key is moved away on the next line. A port
            // stays part of it, as in "localhost:3000".
            page.host = key->substr(0, key->find_first_of("/?"));
            page.display = std::move(*key);
            result.push_back(std::move(page));
            continue;
        }
        auto& page = result[it->second];
        page.visits += 1;
        // Visits may come in any order. The newest one supplies the address, but its title is used
        // only if it has one, so an untitled visit does not erase a known title.
        if (visit.date > page.lastVisit) {
            page.lastVisit = visit.date;
            page.url = visit.url;
            if (!visit.title.empty()) page.title = visit.title;
        } else if (page.title.empty()) {
            page.title = visit.title;
        }
    }
    return result;
}

// A needle at the start of the key, of a title word or of a host label is strong; one found
// elsewhere in the key or title is weak. For "github.com" with no title, "git" and "com" give 0
// and "hub" gives 1.
std::optional<int> tier(const Page& page, std::string_view needle) {
    if (SearchText::hasCharacterPrefix(page.display, needle)) return 0;
    const auto title = SearchText::lowercased(page.title);
    for (const auto& word : SearchText::words(title)) {
        if (SearchText::hasCharacterPrefix(word, needle)) return 0;
    }
    for (auto label : labels(page.host)) {
        if (SearchText::hasCharacterPrefix(label, needle)) return 0;
    }
    if (SearchText::containsCharacters(page.display, needle) || SearchText::containsCharacters(title, needle)) return 1;
    return std::nullopt;
}

std::string needle(std::string_view text) {
    auto n = SearchText::lowercased(SearchText::trimSpacesAndTabs(text));
    n = Text::replacingAll(n, "https://", "");
    n = Text::replacingAll(n, "http://", "");
    return std::string(withoutLeadingWWW(n));
}

std::optional<Completion> complete(std::string_view text, std::string_view needle, std::span<const Page> pages) {
    if (needle.find(' ') != std::string_view::npos) return std::nullopt;
    auto typed = SearchText::trimSpacesAndTabs(text);
    // The schemes the user typed stay in the field as typed.
    std::string scheme;
    for (std::string_view prefix : {"https://", "http://"}) {
        if (SearchText::lowercased(typed.substr(0, prefix.size())) == prefix) {
            scheme += typed.substr(0, prefix.size());
            typed.erase(0, prefix.size());
        }
    }
    const std::string wwwMark = SearchText::lowercased(typed.substr(0, 4)) == "www." ? "www." : "";
    // Counted in characters, not bytes, to match droppingCharacters.
    const auto typedLength = SearchText::characterCount(typed);
    const auto fill = [&](std::string_view key) {
        return scheme + typed + SearchText::droppingCharacters(wwwMark + std::string(key), typedLength);
    };

    // Once the needle reaches into a path or query, single pages compete. Before that whole hosts
    // do, so a visited deep page does not fill in its path too early.
    if (needle.find_first_of("/?") != std::string_view::npos) {
        const Page* best = nullptr;
        for (const auto& page : pages) {
            // A page equal to the needle has nothing left to complete.
            if (page.display == needle || !SearchText::hasCharacterPrefix(page.display, needle)) continue;
            if (!best || better(page, *best)) best = &page;
        }
        if (!best) return std::nullopt;
        return Completion{fill(best->display), best->url, best->title, best->visits};
    }

    struct Host {
        std::string name;
        int64_t visits = 0;
        Date lastVisit;
        const Page* root = nullptr;
    };
    std::vector<Host> hosts;
    // The keys view strings in pages, which stay put; views into hosts could dangle when that
    // vector grows.
    std::unordered_map<std::string_view, std::size_t> index;
    for (const auto& page : pages) {
        if (!SearchText::hasCharacterPrefix(page.host, needle)) continue;
        auto [it, inserted] = index.try_emplace(page.host, hosts.size());
        if (inserted) hosts.push_back({page.host, 0, page.lastVisit, nullptr});
        auto& host = hosts[it->second];
        // A host is ranked by the sum of its pages: three pages with 5, 2 and 1 visits give 8 and
        // beat a host whose single page has 7.
        host.visits += page.visits;
        host.lastVisit = std::max(host.lastVisit, page.lastVisit);
        if (page.display == page.host && !host.root) host.root = &page;
    }
    if (hosts.empty()) return std::nullopt;
    const Host* best = &hosts.front();
    for (const auto& host : hosts) {
        if (better(host, *best)) best = &host;
    }
    // The host is fully typed and its root page was visited, so there is nothing to offer. Without
    // a visited root, the completion is still returned and carries the address built below.
    if (best->name == needle && best->root) return std::nullopt;
    Completion completion;
    completion.text = fill(best->name);
    completion.visits = best->visits;
    if (best->root) {
        completion.url = best->root->url;
        completion.title = best->root->title.empty() ? best->name : best->root->title;
    } else {
        completion.url = "https://" + best->name + "/";
        completion.title = siteName(best->name);
    }
    return completion;
}

// Takes the label before the last one, so "news.example.com" gives "Example"; a single label such
// as "localhost" gives "Localhost".
std::string siteName(std::string_view host) {
    const auto parts = labels(host);
    std::string_view name = host;
    if (parts.size() >= 2) {
        name = parts[parts.size() - 2];
    } else if (parts.size() == 1) {
        name = parts[0];
    }
    return uppercasedFirstCharacter(name);
}

Result suggest(std::string_view text, std::span<const Visit> visits, std::size_t limit) {
    const auto n = needle(text);
    if (n.empty()) return {};
    const auto all = pages(visits);
    struct Ranked {
        int tier;
        const Page* page;
    };
    // Entries point into all, which must stay unchanged until the result is built.
    std::vector<Ranked> ranked;
    for (const auto& page : all) {
        if (auto t = tier(page, n)) ranked.push_back({*t, &page});
    }
    // Strong matches come before weak ones however often a page was visited. Stable sorting leaves
    // full ties in order of first visit.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.tier != b.tier) return a.tier < b.tier;
        return better(*a.page, *b.page);
    });
    Result result;
    result.completion = complete(text, n, all);
    std::optional<std::string> completed;
    if (result.completion) completed = display(result.completion->url);
    for (const auto& r : ranked) {
        if (result.pages.size() >= limit) break;
        if (completed && r.page->display == *completed) continue;
        result.pages.push_back(*r.page);
    }
    return result;
}

}  // namespace HistorySuggestions

}  // namespace morvane
