/*
 * Decides from an address which engine loads a page. Lists given as free text are normalized once,
 * when the object is built, and each query then reduces its address to a lower-case host and
 * compares it with them. A listed entry is looked for first, and only an address without one can
 * belong to a mixed site, where a page moves when a switched page holds it. The static choosing
 * function turns a user's pick back into added and removed lists, testing them on short-lived
 * objects of the same class so that both follow the same matching.
 */
#include "MorvaneCore/Media/ProtectedMediaSites.h"

#include <algorithm>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {
namespace {

// The slash test keeps the match on whole path segments: "/gp/video" takes in "/gp/video/detail"
// but not "/gp/videos".
bool isPathAtOrBelow(std::string_view path, std::string_view prefix) {
    return path == prefix || (path.size() > prefix.size() && path.starts_with(prefix) && path[prefix.size()] == '/');
}

bool anyPathAtOrBelow(std::string_view path, const std::vector<std::string>& prefixes) {
    return std::ranges::any_of(prefixes, [&](const std::string& p) { return isPathAtOrBelow(path, p); });
}

bool withinAny(std::string_view host, const std::vector<std::string>& domains) {
    return std::ranges::any_of(domains, [&](const std::string& d) { return hostIsWithin(host, d); });
}

std::optional<URL> parsed(std::string_view url) { return URL::parse(Text::trimmingWhitespace(url)); }

// For an entry without a slash, find gives npos and substr returns the whole entry.
std::string_view hostPart(std::string_view entry) { return entry.substr(0, entry.find('/')); }

const std::vector<std::pair<std::string, std::string>>& namedServices() {
    static const std::vector<std::pair<std::string, std::string>> rows{
        {"open.spotify.com", "Spotify"},   {"netflix.com", "Netflix"},          {"disneyplus.com", "Disney+"},
        {"max.com", "Max"},                {"hbomax.com", "HBO Max"},           {"primevideo.com", "Prime Video"},
        {"hulu.com", "Hulu"},              {"paramountplus.com", "Paramount+"}, {"peacocktv.com", "Peacock"},
        {"tv.apple.com", "Apple TV"},      {"music.apple.com", "Apple Music"},  {"listen.tidal.com", "Tidal"},
        {"www.deezer.com", "Deezer"},      {"crunchyroll.com", "Crunchyroll"},  {"hotstar.com", "Hotstar"},
        {"jiohotstar.com", "JioHotstar"},  {"v.qq.com", "Tencent Video"},       {"joyn.de", "Joyn"},
        {"joyn.at", "Joyn"},               {"joyn.ch", "Joyn"},                 {"rakuten.tv", "Rakuten TV"},
        {"skyshowtime.com", "SkyShowtime"}, {"nowtv.com", "NOW"},               {"wowtv.de", "WOW"},
        {"showmax.com", "Showmax"},
    };
    return rows;
}

// United States, United Kingdom, Germany, France, Italy, Spain, Canada, Japan, Australia,
// India, Mexico, Brazil.
constexpr std::array<std::string_view, 12> storefronts{"amazon.com",    "amazon.co.uk", "amazon.de", "amazon.fr",
                                                       "amazon.it",     "amazon.es",    "amazon.ca", "amazon.co.jp",
                                                       "amazon.com.au", "amazon.in",    "amazon.com.mx", "amazon.com.br"};

}  // namespace

// An exclusion beats the host itself: music.youtube.com lies within youtube.com, yet the YouTube
// site doesn't cover it.
bool MixedMediaSite::covers(std::string_view h) const { return hostIsWithin(h, host) && !withinAny(h, excludedHosts); }

// A site that names no video paths counts every path as one that plays video.
bool MixedMediaSite::playsVideo(std::string_view path) const { return videoPaths.empty() || anyPathAtOrBelow(path, videoPaths); }

bool MixedMediaSite::signsIn(std::string_view h, std::string_view path) const {
    // Sign-in hosts come before the coverage test because they can lie outside the site, as
    // google.com does for YouTube. The sign-in paths count only on hosts the site covers.
    if (withinAny(h, signInHosts)) return true;
    if (!covers(h)) return false;
    return anyPathAtOrBelow(path, signInPaths);
}

const std::vector<std::pair<std::string, std::string>>& ProtectedMediaSites::serviceNames() {
    static const auto table = [] {
        // The storefront rows carry a path or a subdomain, as in "amazon.de/gp/video" and
        // "music.amazon.de", so the rest of the shop stays unlisted. Each key has to be in the
        // form normalizedHost returns, because serviceName compares it with a listed entry
        // character by character.
        auto out = namedServices();
        for (auto s : storefronts) out.emplace_back(std::string(s) + "/gp/video", "Prime Video");
        for (auto s : storefronts) out.emplace_back("music." + std::string(s), "Amazon Music");
        return out;
    }();
    return table;
}

const std::vector<std::string>& ProtectedMediaSites::defaultHosts() {
    static const auto hosts = [] {
        std::vector<std::string> out;
        for (const auto& [entry, name] : serviceNames()) out.push_back(entry);
        return out;
    }();
    return hosts;
}

const std::vector<MixedMediaSite>& ProtectedMediaSites::defaultMixedSites() {
    static const std::vector<MixedMediaSite> sites{
        MixedMediaSite{.host = "youtube.com",
                       .name = "YouTube",
                       .excludedHosts = {"music.youtube.com"},
                       .videoParameters = {"v"},
                       .pathNamesVideo = false,
                       .videoPaths = {},
                       .signInHosts = {"google.com", "accounts.youtube.com", "consent.youtube.com"},
                       .signInPaths = {"/signin"},
                       .cookieHosts = {},
                       .timeParameter = "t"},
        MixedMediaSite{.host = "athome.fandango.com",
                       .name = "Fandango at Home",
                       .pathNamesVideo = true,
                       .videoPaths = {"/content/browse/play", "/content/browse/live"},
                       .signInPaths = {"/content/account"},
                       .cookieHosts = {"fandango.com"}},
    };
    return sites;
}

std::optional<std::string> ProtectedMediaSites::webHost(std::string_view url) {
    auto u = parsed(url);
    if (!u || !(u->hasScheme("http") || u->hasScheme("https"))) return std::nullopt;
    auto host = u->host();
    if (!host) return std::nullopt;
    std::string h = Text::lowercased(*host);
    if (h.ends_with('.')) h.pop_back();
    if (h.empty()) return std::nullopt;  // a host of "." alone
    return h;
}

// Turns an entry into "host" or "host/path" in lower case. " .Amazon.de/gp/video/ " is trimmed,
// loses its leading dot and its final slash, and becomes "amazon.de/gp/video". An empty host, a
// space inside, or a question mark in the path gives nothing, and callers that build lists skip
// such an entry.
std::optional<std::string> ProtectedMediaSites::normalizedHost(std::string_view text) {
    std::string t = Text::lowercased(Text::trimmingWhitespaceAndNewlines(text));
    if (t.find("://") != std::string::npos)
        if (auto h = webHost(t)) t = *h;
    const auto slash = t.find('/');
    std::string host = t.substr(0, slash);
    std::optional<std::string> path;
    if (slash != std::string::npos) path = t.substr(slash);
    while (host.starts_with('.')) host.erase(0, 1);
    while (host.ends_with('.')) host.pop_back();
    // A path of slashes alone shrinks to an empty one, so "example.com/" and "example.com" give
    // the same entry.
    if (path)
        while (path->ends_with('/')) path->pop_back();
    if (host.empty() || host.find(' ') != std::string::npos) return std::nullopt;
    if (!path) return host;
    if (path->find(' ') != std::string::npos || path->find('?') != std::string::npos) return std::nullopt;
    return host + *path;
}

ProtectedMediaSites::ProtectedMediaSites(bool enabled, const std::vector<std::string>& extraHosts,
                                         const std::vector<std::string>& removedHosts, const std::vector<std::string>& mixedHosts)
    : isEnabled(enabled), mixedSites_(defaultMixedSites()) {
    for (const auto& text : mixedHosts) {
        auto h = normalizedHost(text);
        // A host that is already a mixed site is skipped, so a built-in site keeps its own paths
        // and sign-in rules instead of gaining a bare double.
        if (!h || std::ranges::any_of(mixedSites_, [&](const MixedMediaSite& s) { return s.host == *h; })) continue;
        mixedSites_.push_back(MixedMediaSite{.host = *h, .name = *h});
    }
    // The removed entries must be complete before take runs, as it checks each candidate against
    // them. A removal wins over both the built-in and the extra hosts.
    std::vector<std::string> removed;
    for (const auto& text : removedHosts)
        if (auto h = normalizedHost(text)) removed.push_back(*h);
    auto take = [&](const std::string& text) {
        auto h = normalizedHost(text);
        // Entries are compared whole, not by domain: removing "amazon.de" leaves
        // "amazon.de/gp/video" listed.
        if (!h || std::ranges::find(removed, *h) != removed.end() || std::ranges::find(hosts_, *h) != hosts_.end()) return;
        hosts_.push_back(*h);
    };
    for (const auto& text : defaultHosts()) take(text);
    for (const auto& text : extraHosts) take(text);
}

std::optional<std::string> ProtectedMediaSites::listedHost(std::string_view url) const {
    if (!isEnabled) return std::nullopt;
    auto h = webHost(url);
    if (!h) return std::nullopt;
    auto u = parsed(url);
    // Entries are stored in lower case, so the path has to be lowered too before the two are
    // compared.
    const std::string p = u ? Text::lowercased(u->path()) : std::string();
    // The first match wins, and built-in entries stand before the extra ones.
    for (const auto& entry : hosts_) {
        const auto slash = entry.find('/');
        if (!hostIsWithin(*h, std::string_view(entry).substr(0, slash))) continue;
        if (slash == std::string::npos || isPathAtOrBelow(p, std::string_view(entry).substr(slash))) return entry;
    }
    return std::nullopt;
}

PageEngine ProtectedMediaSites::engine(std::string_view url) const { return listedHost(url) ? PageEngine::webKit : PageEngine::chromium; }

PageEngine ProtectedMediaSites::engine(std::string_view url, const std::optional<SwitchedPage>& switched) const {
    // A held page is tested first because a mixed site isn't listed: by its address alone it would
    // get Chromium.
    if (switched && holds(*switched, url)) return PageEngine::webKit;
    return engine(url);
}

const MixedMediaSite* ProtectedMediaSites::mixedSiteOf(std::string_view url) const {
    if (!isEnabled) return nullptr;
    auto h = webHost(url);
    // A listed address is never a mixed one, so adding a mixed site's host to the list moves the
    // whole site and turns off its per-page handling.
    if (!h || listedHost(url)) return nullptr;
    for (const auto& site : mixedSites_)
        if (site.covers(*h)) return &site;
    return nullptr;
}

std::optional<MixedMediaSite> ProtectedMediaSites::mixedSite(std::string_view url) const {
    if (const auto* s = mixedSiteOf(url)) return *s;
    return std::nullopt;
}

bool ProtectedMediaSites::playsVideo(std::string_view url) const {
    const auto* site = mixedSiteOf(url);
    if (!site) return false;
    auto u = parsed(url);
    return site->playsVideo(u ? u->path() : std::string());
}

std::optional<std::string> ProtectedMediaSites::pageKey(std::string_view url) const {
    const auto* site = mixedSiteOf(url);
    if (!site) return std::nullopt;
    auto u = parsed(url);
    if (!u) return std::nullopt;
    std::string path(u->encodedPath());
    while (path.ends_with('/')) path.pop_back();
    std::string query;
    // Where the path already names the video, the query is left out altogether.
    if (!site->pathNamesVideo) {
        std::vector<std::string> kept;
        for (const auto& item : u->queryItems().value_or(std::vector<URLQueryItem>{}))
            if (std::ranges::find(site->videoParameters, item.name) != site->videoParameters.end())
                kept.push_back(item.name + "=" + item.value.value_or(""));
        // Sorting makes the key independent of the order in which the address gives its
        // parameters.
        std::ranges::stable_sort(kept);
        for (std::size_t i = 0; i < kept.size(); ++i) query += (i ? "&" : "?") + kept[i];
    }
    return site->host + path + query;
}

// Tells whether a page that was switched to WebKit stays there at this address. It does on the
// same video and also on the site's sign-in pages, so signing in midway doesn't send the page back
// to Chromium.
bool ProtectedMediaSites::holds(const SwitchedPage& page, std::string_view url) const {
    if (!isEnabled) return false;
    auto h = webHost(url);
    if (!h) return false;
    // The site is looked up by the stored host, not by the address, because a sign-in page may be
    // on a host the site doesn't cover.
    auto site = std::ranges::find_if(mixedSites_, [&](const MixedMediaSite& s) { return s.host == page.site; });
    if (site == mixedSites_.end()) return false;
    auto u = parsed(url);
    if (site->signsIn(*h, u ? u->path() : std::string())) return true;
    auto key = pageKey(url);
    return key && *key == page.key;
}

std::optional<PageEngine> ProtectedMediaSites::handoff(PageEngine from, std::string_view url, std::string_view method) const {
    // Moves go one way, from Chromium to WebKit, and for GET requests only. Mixed sites give
    // nothing here, since the test is for a listed entry.
    if (from != PageEngine::chromium || Text::uppercased(method) != "GET" || !listedHost(url)) return std::nullopt;
    return PageEngine::webKit;
}

std::optional<std::string> ProtectedMediaSites::serviceName(std::string_view url) const {
    auto entry = listedHost(url);
    if (!entry) return std::nullopt;
    for (const auto& [key, name] : serviceNames())
        if (key == *entry) return name;
    // An entry without a name of its own, such as a host the user added, is shown as it is listed.
    return entry;
}

bool ProtectedMediaSites::movesWhenWidevineFails(std::string_view url, const ProtectedMediaChoices& choices, bool incognito) const {
    if (!isEnabled || incognito) return false;
    auto h = webHost(url);
    // Listed and mixed addresses are left out, as they have their own ways to WebKit.
    if (!h || listedHost(url) || mixedSiteOf(url)) return false;
    for (const auto& k : choices.kept)
        if (auto m = normalizedHost(k); m && hostIsWithin(*h, hostPart(*m))) return false;
    return true;
}

ProtectedMediaSites::Lists ProtectedMediaSites::choosing(PageEngine engine, std::string_view url, const std::vector<std::string>& addedIn,
                                                         const std::vector<std::string>& removedIn) {
    auto h = webHost(url);
    // Without a web host both lists go back exactly as they came, not even normalized.
    if (!h) return {addedIn, removedIn};
    auto normalised = [](const std::vector<std::string>& list) {
        std::vector<std::string> out;
        for (const auto& t : list)
            if (auto n = normalizedHost(t)) out.push_back(*n);
        return out;
    };
    std::vector<std::string> added = normalised(addedIn), removed = normalised(removedIn);
    if (engine == PageEngine::webKit) {
        if (auto builtIn = ProtectedMediaSites(true, {}, {}, {}).listedHost(url)) std::erase(removed, *builtIn);
        // Asked after the removal is undone, so the page's host is added only when no entry covers
        // it yet.
        if (!ProtectedMediaSites(true, added, removed, {}).listedHost(url) && std::ranges::find(added, *h) == added.end())
            added.push_back(*h);
    } else {
        // Every added entry the page's host lies under has to go, or it would still list the page.
        // An entry with a path goes as well, whatever the page's path.
        std::erase_if(added, [&](const std::string& e) { return hostIsWithin(*h, hostPart(e)); });
        if (auto entry = ProtectedMediaSites(true, {}, removed, {}).listedHost(url);
            entry && std::ranges::find(removed, *entry) == removed.end())
            removed.push_back(*entry);
    }
    return {added, removed};
}

}  // namespace morvane
