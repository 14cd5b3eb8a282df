/*
 * Checks a typed web address and rebuilds it in one spelling, so that equal servers compare equal
 * as text. The text is trimmed, given a scheme if it lacks one, parsed, tested part by part, then
 * put together again from the accepted parts. The port is looked up in the written text as well as
 * in the parsed URL, because the parsed value alone cannot tell a missing port from an unreadable
 * one.
 */
#include "MorvaneCore/LiveFolders/LiveFolderAddress.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::LiveFolderAddress {

namespace {

// Lower-cases a host as written, leaving the hex digits of its escapes alone.
std::string lowercasedHost(std::string_view encoded) {
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // An escape is copied whole; the extra 2 and the loop's own step pass its three
        // characters. "EX%2FA" becomes "ex%2Fa".
        if (encoded[i] == '%' && i + 2 < encoded.size()) {
            out.append(encoded.substr(i, 3));
            i += 2;
            continue;
        }
        char c = encoded[i];
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;  // a parsed host is ASCII
    }
    return out;
}

}  // namespace

std::optional<std::string_view> writtenPort(const URL& url) {
    std::string_view text = url.absoluteString();
    auto start = text.find("//");
    if (start == std::string_view::npos) return std::nullopt;
    std::string_view authority = text.substr(start + 2);
    // Cut before looking for "@" or ":", since both may also occur in a path or query.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // User information may hold a colon of its own, as in "me:pw@host:80", so it goes before the
    // port search.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // An IPv6 host is full of colons: "[::1]:8080" is reduced to ":8080" first.
    if (authority.starts_with('[')) {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        authority.remove_prefix(close + 1);
    }
    auto colon = authority.find(':');
    // A bare colon, as in "host:", counts as no port.
    if (colon == std::string_view::npos || colon + 1 == authority.size()) return std::nullopt;
    return authority.substr(colon + 1);
}

std::optional<std::string> normalized(std::string_view text, bool allowQuery, bool portInRange) {
    std::string address = Text::trimmingWhitespaceAndNewlines(text);
    if (address.empty()) return std::nullopt;
    if (address.find("://") == std::string::npos) address = "https://" + address;
    auto url = URL::parse(address);
    if (!url) return std::nullopt;
    auto scheme = url->scheme();
    if (!scheme) return std::nullopt;
    std::string lowScheme = Text::lowercased(*scheme);
    if (lowScheme != "https" && lowScheme != "http") return std::nullopt;
    auto host = url->encodedHost();
    if (!host || host->empty()) return std::nullopt;
    if (url->user() || url->password()) return std::nullopt;
    auto query = url->query();
    if (query && !allowQuery) return std::nullopt;
    if (url->fragment()) return std::nullopt;

    std::optional<int> port;
    if (writtenPort(*url)) {
        port = url->port();
        if (!port) return std::nullopt;  // digits past any port
        if ((lowScheme == "https" && *port == 443) || (lowScheme == "http" && *port == 80)) port.reset();
        else if (portInRange && (*port < 1 || *port > 65535)) return std::nullopt;
    }
    std::string path(url->encodedPath());
    while (!path.empty() && path.back() == '/') path.pop_back();

    std::string built = lowScheme + "://" + lowercasedHost(*host);
    if (port) built += ":" + std::to_string(*port);
    built += path;
    if (query) built += "?" + std::string(*query);
    // The rebuilt text must parse too, so callers get an address that URL::parse accepts.
    if (!URL::parse(built)) return std::nullopt;
    return built;
}

}  // namespace morvane::LiveFolderAddress
