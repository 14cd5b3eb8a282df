/*
 * Carries a video's position and a site's cookies from one engine's page to the other. The
 * position is read by a script in the old page, then written into the new address if the site has
 * a parameter for it; otherwise it is returned, for a second script to seek with. Cookies arrive
 * as a JSON answer, and both overloads pass it through one reader, differing only in which domains
 * they let by.
 */
#include "MorvaneCore/Media/ProtectedVideoHandoff.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/PublicSuffix.h"
#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::ProtectedVideoHandoff {

// Looks only at videos that have started and have a finite length, which leaves out endless
// streams. The first one playing wins, then the one furthest along, and -1 means there was none.
const std::string_view playbackTimeScript = R"js((() => {
  const videos = Array.from(document.getElementsByTagName('video')).filter((v) => v.currentTime > 0 && Number.isFinite(v.duration));
  const playing = videos.find((v) => !v.paused && !v.ended);
  if (playing) return playing.currentTime;
  let furthest = null;
  for (const v of videos) if (!furthest || v.currentTime > furthest.currentTime) furthest = v;
  return furthest ? furthest.currentTime : -1;
})())js";

namespace {

// A name or value inside a query, with the bytes that would change the query's items encoded.
std::string queryPart(std::string_view text) { return percentEncode(text, PercentEncodeSet::queryAllowed().removing("&=")); }

// JavaScript has its own spellings for these values; fmt would write "nan" and "inf", which a
// script would read as unknown names.
std::string jsNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return fmt::format("{}", value);
}

}  // namespace

// Has three results: the address unchanged, the address unchanged with the seconds still to seek
// to, or a rebuilt address and no seconds. On YouTube, 83.7 seconds turns "watch?v=abc&t=5#x" into
// "watch?v=abc&t=83s#x".
Address address(std::string_view url, std::optional<double> seconds, const ProtectedMediaSites& sites) {
    const Address unchanged{std::string(url), std::nullopt};
    if (!seconds || !std::isfinite(*seconds) || *seconds < leastTime) return unchanged;
    auto site = sites.mixedSite(url);
    if (!site) return unchanged;
    if (!site->timeParameter) return {std::string(url), seconds};
    const std::string trimmed = Text::trimmingWhitespace(url);
    auto parsed = URL::parse(trimmed);
    if (!parsed) return unchanged;
    std::vector<URLQueryItem> items = parsed->queryItems().value_or(std::vector<URLQueryItem>{});
    // An old position is taken out first, so the address doesn't carry two.
    std::erase_if(items, [&](const URLQueryItem& item) { return item.name == *site->timeParameter; });
    // Written from the whole seconds as a float, so no position is too large for it.
    items.push_back({*site->timeParameter, fmt::format("{:.0f}s", std::trunc(*seconds))});
    std::string query;
    for (const auto& item : items) {
        if (!query.empty()) query += '&';
        query += queryPart(item.name);
        if (item.value) query += "=" + queryPart(*item.value);
    }
    const std::string& text = parsed->absoluteString();
    const auto fragment = parsed->fragment();
    std::size_t end = fragment ? static_cast<std::size_t>(fragment->data() - text.data()) - 1 : text.size();
    // The query stands before the fragment, so when there is one its start replaces the cut found
    // above.
    if (auto old = parsed->query()) end = static_cast<std::size_t>(old->data() - text.data()) - 1;
    std::string rebuilt = text.substr(0, end) + "?" + query;
    if (fragment) rebuilt += "#" + std::string(*fragment);
    if (!URL::parse(rebuilt)) return unchanged;
    return {rebuilt, std::nullopt};
}

std::string seekScript(std::string_view url, double seconds, double untilMilliseconds) {
    std::string address = "\"\"";
    try {
        // Dumping as JSON quotes and escapes the address, so a quote mark in it can't end the
        // script's string early.
        address = Json(std::string(url)).dump();
    } catch (const std::exception&) {
        address = "\"\"";  // text that is not UTF-8
    }
    const std::string at = jsNumber(seconds);
    // The script acts only in the top window, at exactly this address and before the deadline. It
    // seeks once, in the first video longer than the position; a shorter one, such as a clip ahead
    // of the film, leaves it waiting for the next event. The listeners ask for the capture phase
    // because media events don't bubble up to the window.
    return "(() => {\n"
           "  if (window !== window.top || location.href !== " + address + " || Date.now() > " + jsNumber(untilMilliseconds) + ") return;\n"
           "  let done = false;\n"
           "  const seek = (event) => {\n"
           "    const video = event.target;\n"
           "    if (done || !(video instanceof HTMLVideoElement) || !(video.duration > " + at + ")) return;\n"
           "    done = true;\n"
           "    try { video.currentTime = " + at + "; } catch (e) {}\n"
           "  };\n"
           "  window.addEventListener('loadedmetadata', seek, true);\n"
           "  window.addEventListener('durationchange', seek, true);\n"
           "})();\n";
}

std::vector<std::string> cookieDomains(const MixedMediaSite& site) {
    // The site's own host comes first, and a cookie host that repeats an earlier one is dropped.
    std::vector<std::string> out{site.host};
    for (const auto& host : site.cookieHosts)
        if (std::ranges::find(out, host) == out.end()) out.push_back(host);
    return out;
}

namespace {

// `hostPasses` says whether a cookie of that domain may go to the page; `ownHost` whether the
// domain is the page's own host, the one place a cookie of a public suffix is kept.
std::vector<CarriedCookie> read(std::string_view answer, const std::function<bool(const std::string&)>& hostPasses,
                                const std::function<bool(const std::string&)>& ownHost, std::chrono::system_clock::time_point now) {
    auto json = parseJson(answer);
    if (!json || !json->is_object()) return {};
    const Json* list = jsonMember(*json, "cookies");
    // One entry that isn't an object discards the whole answer, as the member reads below expect
    // objects.
    if (!list || !list->is_array() || !std::ranges::all_of(*list, [](const Json& c) { return c.is_object(); })) return {};
    std::vector<CarriedCookie> out;
    for (const Json& c : *list) {
        auto name = jsonOptional<std::string>(c, "name");
        auto value = jsonOptional<std::string>(c, "value");
        auto domain = jsonOptional<std::string>(c, "domain");
        // A cookie without a name, value or domain is skipped, and so is one with a partition key,
        // since CarriedCookie is filled with no such key here.
        if (!name || name->empty() || !value || !domain || c.contains("partitionKey")) continue;
        CarriedCookie cookie{.name = *name, .value = *value, .domain = Text::lowercased(*domain)};
        // The leading dot marks a cookie that subdomains get too. It is dropped for the
        // comparisons but stays in cookie.domain.
        const std::string host = cookie.domain.starts_with('.') ? cookie.domain.substr(1) : cookie.domain;
        if (host.empty() || !hostPasses(host)) continue;
        // A public suffix ("com", "co.uk") names no one site: a cookie set for it would go to every
        // site under it. As browsers keep cookies, only a host-only one of a host that is itself a
        // suffix stays, and only for that host.
        if (isPublicSuffix(host) && (cookie.domain.starts_with('.') || !ownHost(host))) continue;
        cookie.path = jsonValue(c, "path", std::string("/"));
        const Json* expires = jsonMember(c, "expires");
        // A session cookie, or one whose expiry is absent or not positive, is carried with no
        // expiry set.
        if (!jsonValue(c, "session", false) && expires && expires->is_number() && expires->get<double>() > 0) {
            // The clock ends in 2262: a later expiry (as far-future cookies carry) is the clock's last second,
            // not a conversion past its range.
            using Clock = std::chrono::system_clock;
            const auto last = std::chrono::floor<std::chrono::seconds>(Clock::time_point::max());
            const double seconds = expires->get<double>();
            // The comparison is made in floating point before any conversion, so a huge expiry
            // never reaches the cast.
            const auto at = seconds >= static_cast<double>(last.time_since_epoch().count())
                                ? Clock::time_point(last)
                                : Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
            // An expiry equal to now counts as passed.
            if (at <= now) continue;
            cookie.expires = at;
        }
        cookie.secure = jsonValue(c, "secure", false);
        cookie.httpOnly = jsonValue(c, "httpOnly", false);
        const std::string sameSite = Text::lowercased(jsonValue(c, "sameSite", std::string()));
        // Any other text, "none" included, leaves the field at its default.
        if (sameSite == "strict") cookie.sameSite = CarriedCookie::SameSite::strict;
        else if (sameSite == "lax") cookie.sameSite = CarriedCookie::SameSite::lax;
        out.push_back(std::move(cookie));
    }
    return out;
}

}  // namespace

// Takes cookies from the site's domains and the hosts under them, less the excluded ones: for
// YouTube, ".youtube.com" passes and "music.youtube.com" doesn't.
std::vector<CarriedCookie> cookies(std::string_view answer, const MixedMediaSite& site, std::chrono::system_clock::time_point now) {
    const auto domains = cookieDomains(site);
    return read(
        answer,
        [&](const std::string& host) {
            return std::ranges::any_of(domains, [&](const std::string& d) { return hostIsWithin(host, d); }) &&
                   std::ranges::none_of(site.excludedHosts, [&](const std::string& d) { return hostIsWithin(host, d); });
        },
        [&](const std::string& host) { return std::ranges::find(domains, host) != domains.end(); }, now);
}

std::vector<CarriedCookie> cookies(std::string_view answer, std::string_view pageURL, std::chrono::system_clock::time_point now) {
    auto page = ProtectedMediaSites::webHost(pageURL);
    if (!page) return {};
    return read(
        answer, [&](const std::string& host) { return hostIsWithin(*page, host) || hostIsWithin(host, *page); },
        [&](const std::string& host) { return host == *page; }, now);
}

}  // namespace morvane::ProtectedVideoHandoff
