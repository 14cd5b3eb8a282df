/*
 * Finds the icon addresses a page offers, decides which of them may be loaded, and recognises the
 * data that comes back. The address checks come in two steps: `mayFetch` judges the names before a
 * lookup and `mayConnect` the addresses it gave, both through `isLocal`, so a change there moves
 * both. The functions keep no state between calls apart from constant tables and compiled
 * patterns.
 */
#include "MorvaneCore/SiteIcons/SiteIcon.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane::SiteIcon {

namespace {

const Regex& attribute(std::string_view name) {
    auto make = [](std::string_view n) {
        // The name must stand at the start or after white space, so "data-href" does not pass for
        // "href". The tag text begins right after "<link", which is why the start counts too.
        return *Regex::compile("(?:^|\\s)" + std::string(n) + "\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))",
                               {.caseInsensitive = true});
    };
    static const Regex rel = make("rel"), href = make("href"), sizes = make("sizes"), type = make("type");
    if (name == "rel") return rel;
    if (name == "href") return href;
    if (name == "sizes") return sizes;
    return type;
}

std::optional<std::string> valueOf(std::string_view tag, std::string_view name) {
    auto match = attribute(name).firstMatch(tag);
    if (!match) return std::nullopt;
    for (std::size_t group = 1; group <= 3; ++group)
        if (auto value = match->group(group)) return value;
    return std::nullopt;
}

// Empty pieces are dropped, so repeated separators do no harm and a text of separators alone gives
// an empty list.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::optional<std::int64_t> decimal(std::string_view text) {
    // `std::from_chars` takes a minus sign but no plus, so the plus is removed by hand. The second
    // test refuses "+-5", which would otherwise read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, a lone "+" and values beyond 64 bits all give none.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Only the text is lower-cased, so `needle` must be given in lower case.
std::size_t findCaseless(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < needle.size() && same; ++i)
            same = Text::asciiLowercased(text.substr(at + i, 1))[0] == needle[i];
        if (same) return at;
    }
    return std::string_view::npos;
}

struct Candidate {
    URL url;
    std::int64_t size = 0;
    bool svg = false;
};

bool localV4(std::uint32_t address) {
    static constexpr std::array<std::pair<std::uint32_t, int>, 7> ranges{{
        {0x00000000, 8}, {0x0A000000, 8}, {0x7F000000, 8}, {0xA9FE0000, 16},
        {0xAC100000, 12}, {0xC0A80000, 16}, {0x64400000, 10},
    }};
    for (auto [network, bits] : ranges) {
        // For 12 bits the mask is 0xFFF00000: 0xAC1F0001 is reduced to 0xAC100000 and matches,
        // 0xAC200001 is not. Prefix lengths must stay between 1 and 32, as a shift by 32 is
        // undefined.
        const std::uint32_t mask = 0xFFFFFFFFu << (32 - bits);
        if ((address & mask) == (network & mask)) return true;
    }
    return false;
}

}  // namespace

const std::set<std::string>& imageTypes() {
    // These are uniform type identifiers, so a MIME type such as "image/png" is not found here.
    static const std::set<std::string> types{"public.png", "public.jpeg", "com.compuserve.gif", "com.microsoft.ico",
                                             "org.webmproject.webp", "com.microsoft.bmp"};
    return types;
}

std::vector<URL> candidates(std::string_view html, const URL& base) {
    std::vector<Candidate> found;
    for (std::size_t at = 0;;) {
        const auto link = findCaseless(html, "<link", at);
        if (link == std::string_view::npos) break;
        const auto start = link + 5;
        const auto close = html.find('>', start);
        // Without a ">" here no later tag can be closed either, so the search ends.
        if (close == std::string_view::npos) break;
        const std::string_view tag = html.substr(start, close - start);
        // Set before the checks, as each `continue` below relies on it to reach the next tag.
        at = close + 1;

        auto rel = valueOf(tag, "rel");
        if (!rel) continue;
        const auto pieces = split(Text::lowercased(*rel), ' ');
        if (std::none_of(pieces.begin(), pieces.end(), [](const std::string& p) { return p == "icon" || p == "apple-touch-icon"; }))
            continue;
        auto href = valueOf(tag, "href");
        if (!href) continue;
        *href = Text::replacingAll(std::move(*href), "&amp;", "&");
        auto url = URL::parse(*href, base);
        if (!url || (url->scheme() != "http" && url->scheme() != "https")) continue;

        std::int64_t size = 0;
        for (const auto& piece : split(valueOf(tag, "sizes").value_or(""), ' ')) {
            const auto parts = split(Text::lowercased(piece), 'x');
            if (parts.empty()) continue;
            // The largest width wins: "16x16 48x48" counts as 48. "any" is no number and leaves 0,
            // and a negative number cannot fall below that start.
            if (auto n = decimal(parts.front())) size = std::max(size, *n);
        }
        bool svg = Text::lowercased(url->path()).ends_with(".svg");
        if (!svg)
            if (auto type = valueOf(tag, "type")) svg = type->find("svg") != std::string::npos;
        found.push_back({std::move(*url), size, svg});
    }
    // Bitmaps of 16 and 180 and an SVG come out as 180, 16, SVG, whatever size the SVG declares.
    // The stable sort keeps document order among equals.
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.svg != b.svg) return !a.svg;
        return a.size > b.size;
    });
    std::vector<URL> out;
    for (auto& candidate : found) out.push_back(std::move(candidate.url));
    if (auto root = URL::parse("/favicon.ico", base))
        if (std::none_of(out.begin(), out.end(), [&](const URL& u) { return u.string() == root->string(); }))
            out.push_back(std::move(*root));
    return out;
}

bool isLocal(std::string_view hostText) {
    std::string host = Text::asciiLowercased(hostText);
    // Brackets come off first, as the address parser below does not take them.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    while (!host.empty() && host.back() == '.') host.pop_back();
    if (host.find(':') != std::string::npos) {
        // `inet_pton` refuses a zone, so "fe80::1%eth0" is cut to "fe80::1".
        const std::string address = host.substr(0, host.find('%'));
        unsigned char b[16];
        if (::inet_pton(AF_INET6, address.c_str(), b) != 1) return false;
        if (b[0] == 0xFC || b[0] == 0xFD) return true;
        // The prefix is ten bits long, so the second byte may run from 0x80 to 0xBF.
        if (b[0] == 0xFE && b[1] >= 0x80 && b[1] <= 0xBF) return true;
        static const unsigned char zeros[16] = {};
        // The first 15 bytes are zero and the last is 0 or 1: "::" and "::1".
        if (std::memcmp(b, zeros, 15) == 0 && (b[15] == 0 || b[15] == 1)) return true;
        if (std::memcmp(b, zeros, 10) == 0 && b[10] == 0xFF && b[11] == 0xFF)
            return localV4((std::uint32_t(b[12]) << 24) | (std::uint32_t(b[13]) << 16) | (std::uint32_t(b[14]) << 8) | b[15]);
        return false;
    }
    in_addr v4{};
    if (::inet_aton(host.c_str(), &v4) != 0) return localV4(ntohl(v4.s_addr));
    // A name without a dot, such as "router", counts as local. Trailing dots were removed above,
    // so "localhost." matches too.
    return host == "localhost" || host.ends_with(".localhost") || host.ends_with(".local") || host.find('.') == std::string::npos;
}

bool mayFetch(const URL& icon, const URL& page) {
    if (!icon.hasScheme("http") && !icon.hasScheme("https")) return false;
    auto host = icon.host();
    if (!host || host->empty()) return false;
    if (!isLocal(*host)) return true;
    // A local page may use local icons; a public page may not.
    return isLocal(page.host().value_or(""));
}

bool mayConnect(const std::vector<std::string>& addresses, const URL& page) {
    if (isLocal(page.host().value_or(""))) return true;
    // One local address refuses the whole list, since this check does not know which one will be
    // used.
    return std::none_of(addresses.begin(), addresses.end(), [](const std::string& a) { return isLocal(a); });
}

bool isSVG(std::string_view data) {
    // The cut also keeps every length below within 32 bits.
    data = data.substr(0, 4096);
    // Decoded with invalid sequences replaced, so a cut character at the end reads as one.
    std::string text;
    for (std::int32_t at = 0, length = static_cast<std::int32_t>(data.size()); at < length;) {
        const std::int32_t start = at;
        UChar32 c;
        // Moves `at` past at least one byte even when the input is ill-formed, so the loop ends.
        U8_NEXT(data.data(), at, length, c);
        if (c < 0) text += "\uFFFD";
        else text.append(data.substr(start, at - start));
    }
    std::string_view rest = text;
    // The byte order mark takes three bytes in UTF-8.
    if (rest.starts_with("\uFEFF")) rest.remove_prefix(3);
    while (!rest.empty()) {
        std::int32_t at = 0;
        UChar32 c;
        U8_NEXT(rest.data(), at, static_cast<std::int32_t>(rest.size()), c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        rest.remove_prefix(static_cast<std::size_t>(at));
    }
    auto elementStart = [&](std::size_t at) {
        // The name must end here: "<svg>", "<svg/" and "<svg " pass, "<svgfoo" does not. Data that
        // stops right after "<svg" is refused, as nothing shows where the name ends.
        if (rest.substr(at, 4) != "<svg" || at + 4 >= rest.size()) return false;
        const char next = rest[at + 4];
        if (next == '>' || next == '/') return true;
        std::int32_t i = static_cast<std::int32_t>(at + 4);
        UChar32 c;
        U8_NEXT(rest.data(), i, static_cast<std::int32_t>(rest.size()), c);
        return c >= 0 && u_isUWhiteSpace(c);
    };
    if (elementStart(0)) return true;
    // Only an XML declaration allows other content before the element, such as a comment or a
    // doctype. HTML with an SVG further down starts differently and is refused.
    if (!rest.starts_with("<?xml")) return false;
    for (auto at = rest.find("<svg"); at != std::string_view::npos; at = rest.find("<svg", at + 1))
        if (elementStart(at)) return true;
    return false;
}

bool isIcon(const std::optional<std::string>& imageType, std::string_view data) {
    // A known type decides alone; the data is looked at only when there is none.
    if (imageType) return imageTypes().contains(*imageType);
    return isSVG(data);
}

}  // namespace morvane::SiteIcon
