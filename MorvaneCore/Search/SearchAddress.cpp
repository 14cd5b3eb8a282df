/*
 * Splits an absolute address into its parts and looks up items in its query, leaving percent
 * escapes undecoded. parse checks the bytes with wellFormed, lets GLib's g_uri_split cut the text,
 * and copies GLib's strings into the result through take, which also frees them. firstQueryItem
 * then walks the stored query, so the name it is given must be in encoded form too.
 */
#include "MorvaneCore/Search/SearchAddress.h"

#include <glib.h>

namespace morvane {

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Characters an address may hold as they are; anything else must be percent-encoded.
bool wellFormed(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Rejects control characters, space, DEL and the bytes of non-ASCII characters, so letters
        // of other scripts must arrive already escaped. The cast to unsigned char keeps bytes from
        // 0x80 up from comparing as negative numbers.
        if (c <= 0x20 || c >= 0x7F) return false;
        switch (c) {
            case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
                return false;
            case '%':
                // An escape needs two hex digits: "%4" at the end of the text fails because 0 + 2
                // >= 2, and "%4G" fails on its second digit.
                if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
                break;
            default:
                break;
        }
    }
    return true;
}

std::string take(gchar* value) {
    std::string out = value ? value : "";
    g_free(value);
    return out;
}

}  // namespace

std::optional<SearchAddress> SearchAddress::parse(std::string_view text) {
    if (text.empty() || !wellFormed(text)) return std::nullopt;
    const std::string owned(text);
    gchar* scheme = nullptr;
    gchar* userinfo = nullptr;
    gchar* host = nullptr;
    gint port = -1;
    gchar* path = nullptr;
    gchar* query = nullptr;
    gchar* fragment = nullptr;
    const auto flags = static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_NON_DNS);
    if (!g_uri_split(owned.c_str(), flags, &scheme, &userinfo, &host, &port, &path, &query, &fragment, nullptr)) return std::nullopt;
    g_free(userinfo);
    SearchAddress address;
    address.text = owned;
    // Relative text such as "a/b" splits without error but has no scheme. The strings already
    // allocated are freed here because take will not reach them; g_free accepts null.
    if (!scheme) {
        g_free(host); g_free(path); g_free(query); g_free(fragment);
        return std::nullopt;
    }
    address.scheme = take(scheme);
    if (host) address.host = take(host);
    if (port >= 0) address.port = port;
    address.path = take(path);
    if (query) address.query = take(query);
    if (fragment) address.fragment = take(fragment);
    return address;
}

std::optional<SearchAddress::Item> SearchAddress::firstQueryItem(std::string_view name) const {
    if (!query) return std::nullopt;
    std::string_view rest = *query;
    while (true) {
        const auto amp = rest.find('&');
        const auto piece = rest.substr(0, amp);
        const auto eq = piece.find('=');
        // Looking for "q" in "a&q=x=y", the piece "a" has no "=" and is all name, so it is passed
        // over; the next piece splits at its first "=" and gives the value "x=y".
        if (piece.substr(0, eq) == name) {
            Item item{std::string(piece.substr(0, eq)), std::nullopt};
            if (eq != std::string_view::npos) item.value = std::string(piece.substr(eq + 1));
            return item;
        }
        if (amp == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(amp + 1);
    }
}

}  // namespace morvane
