/*
 * Decides whether a hovered link gets a card, builds the script that finds the link under the
 * pointer, and turns addresses into ones that may be fetched. autoSite recognises the page's site,
 * and its answer feeds selectors, hoverScript, kind, mayOpen and searchQuery. target is the strict
 * gate before a fetch: it resolves the address, passes it through canPreview and isPublicHost,
 * refuses odd numeric hosts, then rebuilds it with Parts and fetchURL. The functions share no
 * mutable state, so they can be called in any order, but target has to run again for each
 * redirect.
 */
#include "MorvaneCore/Links/LinkSummaryPolicy.h"

#include <array>
#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/SiteKey.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane {

namespace {

constexpr std::string_view hackerNewsHost = "news.ycombinator.com";
constexpr std::array<std::string_view, 4> xHosts{"x.com", "twitter.com", "mobile.x.com", "mobile.twitter.com"};
constexpr std::array<std::string_view, 8> privateNames{"localhost", "local", "internal", "lan", "home", "intranet", "corp", "home.arpa"};

// Wider than ASCII digits: any character with a Unicode numeric value counts, including fractions
// and digits of other scripts. A host spelled with those is therefore handled as a numeric
// address, not as a name.
bool isNumeric(char32_t c) { return u_getNumericValue(static_cast<UChar32>(c)) != U_NO_NUMERIC_VALUE; }

// Walks whole code points, stepping two UTF-16 units over a surrogate pair, so the test never sees
// half a character. Empty text passes.
template <class Test>
bool everyCharacter(std::string_view text, Test test) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        if (!test(static_cast<char32_t>(c))) return false;
        i += U16_LENGTH(c);
    }
    return true;
}

// The pieces are views into the text, which must outlive them. With keepEmpty, "a..b" gives "a",
// "" and "b", which lets isPublicHost notice the empty label; without it the middle piece is
// dropped.
std::vector<std::string_view> split(std::string_view text, char separator, bool keepEmpty) {
    std::vector<std::string_view> out;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(separator, from);
        const std::string_view piece = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (keepEmpty || !piece.empty()) out.push_back(piece);
        if (at == std::string_view::npos) return out;
        from = at + 1;
    }
}

bool isWeb(const URL& url) { return url.hasScheme("http") || url.hasScheme("https"); }

// An address put back together from parts; the host and path are already encoded.
struct Parts {
    std::optional<std::string> scheme;
    std::optional<std::string> userinfo;
    std::optional<std::string> host;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    static Parts of(const URL& url) {
        Parts p;
        if (auto s = url.scheme()) p.scheme = std::string(*s);
        if (url.user()) {
            // The user and password are encoded again because url() pastes the parts together as
            // text, where a raw "@" or ":" would move the boundaries.
            std::string info = percentEncode(*url.user(), PercentEncodeSet::userAllowed());
            if (url.password()) info += ":" + percentEncode(*url.password(), PercentEncodeSet::passwordAllowed());
            p.userinfo = info;
        }
        p.host = url.encodedHost();
        p.port = url.port();
        p.path = std::string(url.encodedPath());
        if (auto q = url.query()) p.query = std::string(*q);
        if (auto f = url.fragment()) p.fragment = std::string(*f);
        return p;
    }
    // The joined text is parsed again, so a combination that does not form a valid address comes
    // back as nothing. User info and port are written only along with a host.
    std::optional<URL> url() const {
        std::string text;
        if (scheme) text += *scheme + ":";
        if (host) {
            text += "//";
            if (userinfo) text += *userinfo + "@";
            // A colon inside the host means an IPv6 literal; without brackets its last group could
            // be read as a port.
            text += host->find(':') != std::string::npos ? "[" + *host + "]" : *host;
            if (port) text += ":" + std::to_string(*port);
        }
        text += path;
        if (query) text += "?" + *query;
        if (fragment) text += "#" + *fragment;
        return URL::parse(text);
    }
};

std::optional<std::string> loweredEncodedHost(const URL& url) {
    auto host = url.encodedHost();
    if (!host) return std::nullopt;
    return Text::lowercased(*host);
}

}  // namespace

// An absent page, one that does not parse and one without a host all count as no known site.
std::optional<LinkSummaryPolicy::Site> LinkSummaryPolicy::autoSite(const std::optional<std::string>& page) {
    if (!page) return std::nullopt;
    auto url = URL::parse(*page);
    auto host = url ? loweredEncodedHost(*url) : std::nullopt;
    if (!host) return std::nullopt;
    const std::string h(withoutLeadingWWW(*host));
    if (h == hackerNewsHost) return Site::hackerNews;
    for (auto x : xHosts)
        if (h == x) return Site::x;
    if (isGoogleSearchHost(h)) return Site::google;
    return std::nullopt;
}

bool LinkSummaryPolicy::isGoogleSearchHost(std::string_view host) {
    return host.starts_with("google.") && SiteKey::site("https://" + std::string(host)) == host;
}

// The lists are function statics, so the returned reference stays valid after the call.
const std::vector<std::string>& LinkSummaryPolicy::selectors(Site site) {
    static const std::vector<std::string> google{"#search a", "#tvcap a", "#topstuff a", "#botstuff a",
                                                 "g-section-with-header a [role=heading]"};
    static const std::vector<std::string> x{"[data-testid=tweetText] a[role=link][target=_blank]",
                                            "[data-testid='card.wrapper'] a[role=link]",
                                            "a[role=link][rel='nofollow noreferrer'][target=_blank]"};
    static const std::vector<std::string> hackerNews{".title .titleline > a"};
    switch (site) {
        case Site::google: return google;
        case Site::x: return x;
        case Site::hackerNews: return hackerNews;
    }
    return google;
}

std::string LinkSummaryPolicy::hoverScript(Pointer pointer, std::optional<Site> site) {
    std::string list = "[]";
    // A JSON array of strings is also a JavaScript array literal, with quotes inside the selectors
    // escaped by dump. Without a site the list stays "[]", and some() on it makes resultLink
    // false.
    if (site) list = nlohmann::json(selectors(*site)).dump();
    // Doubled braces are fmt's escape for a single one; {0}, {1} and {2} take the pointer and the
    // selector list. The viewport offset is added before the hit test and subtracted from the
    // rectangle, so input and output are both fractions of the visual viewport: x 0.5 in a
    // viewport 800 wide with offset 100 probes at 500. The closest("a") step is needed because a
    // selector may match an element inside the link, such as a heading.
    return fmt::format(R"JS((() => {{
  const viewport = window.visualViewport;
  const element = document.elementFromPoint({0} * viewport.width + viewport.offsetLeft, {1} * viewport.height + viewport.offsetTop);
  const link = element ? element.closest("a[href], area[href]") : null;
  if (!link) return null;
  const resultLink = {2}.some(selector => Array.from(document.querySelectorAll(selector)).some(match => (match.closest("a") || match) === link));
  const rect = link.getBoundingClientRect();
  return {{
    x: (rect.left - viewport.offsetLeft) / viewport.width,
    y: (rect.top - viewport.offsetTop) / viewport.height,
    width: rect.width / viewport.width,
    height: rect.height / viewport.height,
    resultLink: resultLink,
    href: link.href
  }};
}})())JS",
                       pointer.x, pointer.y, list);
}

// Without Shift a card needs both a result link and a known site. With Shift there is always an
// answer: Kind::link needs two known and equal site keys, and a missing page or key falls back to
// a summary.
std::optional<LinkSummaryPolicy::Kind> LinkSummaryPolicy::kind(std::string_view link, const std::optional<std::string>& page,
                                                               bool shiftHeld, bool resultLink) {
    if (!shiftHeld) {
        if (resultLink && autoSite(page)) return Kind::summary;
        return std::nullopt;
    }
    if (!page) return Kind::summary;
    auto linkSite = SiteKey::site(link), pageSite = SiteKey::site(*page);
    if (!linkSite || !pageSite) return Kind::summary;
    return *linkSite == *pageSite ? Kind::link : Kind::summary;
}

// A cheaper test than kind, made without knowing the link. True does not promise a card, since
// kind can still refuse a link that is not a result.
bool LinkSummaryPolicy::mayOpen(const std::optional<std::string>& page, bool shiftHeld) {
    return shiftHeld || autoSite(page).has_value();
}

std::string LinkSummaryPolicy::displayAddress(std::string_view address) {
    std::string_view text = address;
    for (std::string_view prefix : {"https://", "http://", "www."})
        if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    // The slash goes only when it is the first one in the text: "example.com/" loses it,
    // "example.com/a/" keeps it.
    if (text.ends_with('/') && text.find('/') == text.size() - 1) text.remove_suffix(1);
    return std::string(text);
}

// Passing no page skips the same-document test, which is how target reuses the scheme and host
// checks.
bool LinkSummaryPolicy::canPreview(const std::optional<std::string>& link, const std::optional<std::string>& page) {
    if (!link) return false;
    auto url = URL::parse(*link);
    if (!url || !isWeb(*url)) return false;
    auto host = loweredEncodedHost(*url);
    if (!host || !isPublicHost(*host)) return false;
    return !page || !sameDocument(*link, *page);
}

bool LinkSummaryPolicy::isPublicHost(std::string_view host) {
    std::string h = Text::lowercased(host);
    // One final dot marks a fully qualified name and is dropped, so "printer.local." is judged
    // like "printer.local". A second one leaves an empty label and is refused below.
    if (h.ends_with('.')) h.pop_back();
    // IPv6 literals are refused altogether, so no range checks exist for them.
    if (h.empty() || h.find(':') != std::string::npos || h.starts_with('[')) return false;
    const auto labels = split(h, '.', true);
    // A single label, such as a bare machine name or an address written as one integer, is not
    // public.
    if (labels.size() <= 1) return false;
    for (auto label : labels)
        if (label.empty()) return false;
    for (std::string_view name : privateNames)
        if (hostIsWithin(h, name)) return false;
    // A host with any other character is a name and is accepted here; the rest must prove to be a
    // dotted address of four numbers.
    if (!everyCharacter(h, [](char32_t c) { return c == '.' || isNumeric(c); })) return true;

    std::vector<unsigned long> numbers;
    for (auto label : labels) {
        unsigned long n = 0;
        auto [end, error] = std::from_chars(label.data(), label.data() + label.size(), n);
        // A label counts only when from_chars consumes all of it. Digits outside ASCII and
        // overflowing values are left out, so the count below falls short of four and the host is
        // refused.
        if (error == std::errc() && end == label.data() + label.size()) numbers.push_back(n);
    }
    if (numbers.size() != 4) return false;
    for (auto n : numbers)
        if (n > 255) return false;
    const auto a = numbers[0], b = numbers[1];
    // This network, private, loopback, and everything from multicast upwards.
    if (a == 0 || a == 10 || a == 127 || a > 223) return false;
    // Shared, link-local and private ranges that need the second number too: 172 followed by 20 is
    // refused, 172 followed by 32 is not.
    if ((a == 100 && b >= 64 && b <= 127) || (a == 169 && b == 254) || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168))
        return false;
    return true;
}

// The fragment is left out, so a link to a section of the current page counts as the same
// document. The scheme is not compared either. An address that does not parse matches nothing.
bool LinkSummaryPolicy::sameDocument(std::string_view a, std::string_view b) {
    auto x = URL::parse(a), y = URL::parse(b);
    if (!x || !y) return false;
    auto hx = loweredEncodedHost(*x), hy = loweredEncodedHost(*y);
    return hx == hy && x->port() == y->port() && x->encodedPath() == y->encodedPath() && x->query() == y->query();
}

// Changes only plain http, and only when httpsOnly is set; other input, including text that does
// not parse, comes back as given.
std::string LinkSummaryPolicy::fetchURL(std::string_view address, bool httpsOnly) {
    auto url = URL::parse(address);
    if (!httpsOnly || !url || !url->scheme() || Text::lowercased(*url->scheme()) != "http") return std::string(address);
    Parts parts = Parts::of(*url);
    parts.scheme = "https";
    // An explicit 80 belongs to http and would send the https request to the wrong port. Other
    // explicit ports are kept.
    if (parts.port == 80) parts.port.reset();
    auto rebuilt = parts.url();
    return rebuilt ? rebuilt->absoluteString() : std::string(address);
}

std::optional<std::string> LinkSummaryPolicy::searchQuery(const std::optional<std::string>& page) {
    if (autoSite(page) != Site::google) return std::nullopt;
    // Both dereferences rely on autoSite having answered google, which requires a page that
    // parses.
    auto url = URL::parse(*page);
    if (!url->encodedPath().starts_with("/search")) return std::nullopt;
    auto query = url->query();
    if (!query) return std::nullopt;
    for (auto item : split(*query, '&', false)) {
        const auto eq = item.find('=');
        // An item without "=" is compared whole, so a bare "q" matches and has an empty value. The
        // first "q" decides; a blank or undecodable one ends the search with nothing.
        if (item.substr(0, eq) != "q") continue;
        std::string value(eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1));
        // Plus signs must become spaces before decoding, or an encoded plus would be lost:
        // "a+b%2Bc" gives "a b+c".
        for (char& c : value)
            if (c == '+') c = ' ';
        auto decoded = percentDecode(value);
        if (!decoded || decoded->find_first_not_of(" \t") == std::string::npos) return std::nullopt;
        return decoded;
    }
    return std::nullopt;
}

std::optional<std::string> LinkSummaryFetchPolicy::target(std::string_view address, const std::optional<std::string>& base,
                                                          bool httpsOnly) {
    std::optional<URL> url;
    if (base) {
        // When the base does not parse, url stays empty and the address is refused instead of
        // being tried without its base.
        if (auto b = URL::parse(*base)) url = URL::parse(address, *b);
    } else {
        url = URL::parse(address);
    }
    if (!url || !url->scheme()) return std::nullopt;
    // An address carrying a user name or password is never fetched.
    if (url->user() || url->password()) return std::nullopt;
    // The check runs on the resolved address, so a relative redirect is judged by the host it
    // really leads to.
    if (!LinkSummaryPolicy::canPreview(url->absoluteString(), std::nullopt)) return std::nullopt;
    auto host = loweredEncodedHost(*url);
    if (!host) return std::nullopt;

    // Octal and hexadecimal spellings of numeric hosts are refused.
    std::string_view trimmed = *host;
    while (trimmed.starts_with('.')) trimmed.remove_prefix(1);
    while (trimmed.ends_with('.')) trimmed.remove_suffix(1);
    const auto labels = split(trimmed, '.', false);
    const auto numericLabel = [](std::string_view label) {
        if (everyCharacter(label, isNumeric)) return true;
        const std::string lowered = Text::lowercased(label);
        // A bare "0x" counts as numeric as well, since no character after the prefix fails the
        // test.
        return lowered.starts_with("0x") && lowered.find_first_not_of("0123456789abcdef", 2) == std::string::npos;
    };
    bool allNumeric = true, leadingZero = false;
    for (auto label : labels) {
        allNumeric = allNumeric && numericLabel(label);
        // isPublicHost reads a label "0177" as decimal 177, but an octal reader gets 127, which is
        // loopback. Hexadecimal labels start with "0" too, so this one test covers both spellings;
        // a lone "0" is ordinary. Names such as "01.example" pass because not every label is
        // numeric.
        leadingZero = leadingZero || (label.size() >= 2 && label[0] == '0');
    }
    if (allNumeric && leadingZero) return std::nullopt;

    Parts parts = Parts::of(*url);
    parts.fragment.reset();
    parts.host = *host;
    parts.scheme = Text::lowercased(*parts.scheme);
    if (parts.path.empty()) parts.path = "/";
    auto rebuilt = parts.url();
    if (!rebuilt) return std::nullopt;
    auto upgraded = URL::parse(LinkSummaryPolicy::fetchURL(rebuilt->absoluteString(), httpsOnly));
    if (!upgraded) return std::nullopt;
    Parts last = Parts::of(*upgraded);
    // Default ports go after the upgrade, since the scheme decides which one is the default: http
    // on 443 with httpsOnly becomes https on 443 and then loses the port.
    if ((last.scheme == "http" && last.port == 80) || (last.scheme == "https" && last.port == 443)) last.port.reset();
    auto answer = last.url();
    if (!answer) return std::nullopt;
    return answer->absoluteString();
}

}  // namespace morvane
