/*
 * Splits an address into scheme, host, path and query with GLib, then lets callers walk the path
 * and look up query items. Percent escapes are left as written throughout, so an escaped slash or
 * ampersand does not split a piece.
 */
#include "MorvaneCore/Mobile/AppAddressParts.h"

#include <glib.h>

namespace morvane {

std::optional<AppAddressParts> AppAddressParts::parse(std::string_view text) {
    // GLib needs a terminated string, which a string_view does not promise.
    std::string owned(text);
    GError* error = nullptr;
    GUri* uri = g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, &error);
    if (!uri) {
        g_clear_error(&error);
        return std::nullopt;
    }
    AppAddressParts parts;
    char* scheme = g_ascii_strdown(g_uri_get_scheme(uri), -1);
    parts.scheme = scheme;
    g_free(scheme);
    // A missing host and an empty one both leave the field unset.
    if (const char* host = g_uri_get_host(uri); host && *host) parts.host = host;
    parts.path = g_uri_get_path(uri);
    if (const char* query = g_uri_get_query(uri)) parts.query = query;
    g_uri_unref(uri);
    return parts;
}

std::vector<std::string> AppAddressParts::pathPieces() const {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) pieces.push_back(path.substr(start, end - start));
        // Stepping past the end of the path ends the loop; "/a//b/" gives "a" and "b".
        start = end + 1;
    }
    return pieces;
}

std::optional<std::string> AppAddressParts::queryItem(std::string_view name) const {
    if (!query) return std::nullopt;
    std::string_view rest = *query;
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string_view item = rest.substr(0, amp);
        auto eq = item.find('=');
        // Only the first equals sign splits: "k=a=b" gives "a=b" for "k". An item without one has
        // an empty value, unlike a missing item, which gives nullopt.
        if (item.substr(0, eq) == name) return std::string(eq == std::string_view::npos ? "" : item.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

}  // namespace morvane
