#include "MorvaneCore/Page/PageSendRule.h"

#include <string.h>

#define DIGEST_LENGTH 32

// A byte a line never holds raw: it would split the line or hide in what a card shows.
static gboolean unsafe(guchar c) { return c <= 0x20 || c == 0x7F || c >= 0x80; }

static void appendSafe(GString* out, const char* text, gsize length) {
    for (gsize i = 0; i < length; i++) {
        const guchar c = (guchar)text[i];
        if (unsafe(c)) g_string_append_printf(out, "%%%02X", c);
        else g_string_append_c(out, (char)c);
    }
}

static void appendLower(GString* out, const char* text, gsize length) {
    for (gsize i = 0; i < length; i++) {
        const guchar c = (guchar)text[i];
        if (unsafe(c)) g_string_append_printf(out, "%%%02X", c);
        else g_string_append_c(out, g_ascii_tolower((char)c));
    }
}

static gboolean isScheme(const char* text, gsize length) {
    if (length == 0 || !g_ascii_isalpha(text[0])) return FALSE;
    for (gsize i = 1; i < length; i++)
        if (!g_ascii_isalnum(text[i]) && text[i] != '+' && text[i] != '-' && text[i] != '.') return FALSE;
    return TRUE;
}

static const char* defaultPort(const char* scheme, gsize length) {
    if ((length == 4 && !g_ascii_strncasecmp(scheme, "http", 4)) || (length == 2 && !g_ascii_strncasecmp(scheme, "ws", 2)))
        return "80";
    if ((length == 5 && !g_ascii_strncasecmp(scheme, "https", 5)) || (length == 3 && !g_ascii_strncasecmp(scheme, "wss", 3)))
        return "443";
    return NULL;
}

// The origin with its port and the path with its query, split from the address as the engine
// wrote it, without decoding anything: what is sent is what is compared.
static void appendAddress(GString* out, const char* address) {
    if (!address) address = "";
    const char* hash = strchr(address, '#');
    const gsize length = hash ? (gsize)(hash - address) : strlen(address);
    const char* colon = memchr(address, ':', length);
    const gsize schemeLength = colon ? (gsize)(colon - address) : 0;
    if (!colon || !isScheme(address, schemeLength)) {
        g_string_append_c(out, '\t');
        appendSafe(out, address, length);
        return;
    }
    appendLower(out, address, schemeLength);
    g_string_append_c(out, ':');
    const char* rest = colon + 1;
    const char* end = address + length;
    if (end - rest < 2 || rest[0] != '/' || rest[1] != '/') {
        g_string_append_c(out, '\t');
        appendSafe(out, rest, (gsize)(end - rest));
        return;
    }
    rest += 2;
    const char* authorityEnd = rest;
    while (authorityEnd < end && *authorityEnd != '/' && *authorityEnd != '?') authorityEnd++;
    // Who the address names as its user is no part of where it goes.
    const char* host = rest;
    for (const char* at = rest; at < authorityEnd; at++)
        if (*at == '@') host = at + 1;
    const char* hostEnd = authorityEnd;
    if (host < authorityEnd && *host == '[') {
        const char* close = memchr(host, ']', (gsize)(authorityEnd - host));
        if (close) hostEnd = close + 1;
    } else {
        const char* portColon = memchr(host, ':', (gsize)(authorityEnd - host));
        if (portColon) hostEnd = portColon;
    }
    g_string_append(out, "//");
    appendLower(out, host, (gsize)(hostEnd - host));
    const char* port = hostEnd < authorityEnd && *hostEnd == ':' ? hostEnd + 1 : NULL;
    if (port && port < authorityEnd) {
        g_string_append_c(out, ':');
        appendSafe(out, port, (gsize)(authorityEnd - port));
    } else if (defaultPort(address, schemeLength)) {
        g_string_append_printf(out, ":%s", defaultPort(address, schemeLength));
    }
    g_string_append_c(out, '\t');
    if (authorityEnd == end || *authorityEnd == '?') g_string_append_c(out, '/');
    appendSafe(out, authorityEnd, (gsize)(end - authorityEnd));
}

static void appendMethod(GString* out, const char* method) {
    if (!method || !*method) method = "POST";
    const gsize from = out->len;
    appendSafe(out, method, strlen(method));
    for (gsize i = from; i < out->len; i++) out->str[i] = g_ascii_toupper(out->str[i]);
}

char* morvaneSendScriptLine(const char* method, const char* address) {
    GString* out = g_string_new(NULL);
    appendMethod(out, method);
    g_string_append_c(out, '\t');
    appendAddress(out, address);
    g_string_append(out, "\t*\t*\t*\t*\t\t");
    return g_string_free(out, FALSE);
}

static const char* encodingOf(const char* type) {
    if (!type) return "urlencoded";
    while (*type == ' ') type++;
    if (!g_ascii_strncasecmp(type, "multipart", 9)) return "multipart";
    if (!g_ascii_strncasecmp(type, "text", 4)) return "text";
    return "urlencoded";
}

// At most `bound` bytes of an encoded part, never half an escape, "…" after a cut.
static void appendCut(GString* out, const char* text, gsize length, gsize bound) {
    if (length <= bound) {
        appendSafe(out, text, length);
        return;
    }
    gsize keep = bound;
    if (keep >= 1 && text[keep - 1] == '%') keep -= 1;
    else if (keep >= 2 && text[keep - 2] == '%') keep -= 2;
    appendSafe(out, text, keep);
    g_string_append(out, "%E2%80%A6");
}

static void appendDigest(GString* out, GChecksum* checksum) {
    g_string_append_len(out, g_checksum_get_string(checksum), DIGEST_LENGTH);
}

char* morvaneSendFormLine(const char* method, const char* address, const char* contentType, const char* entries,
                          const char* words) {
    if (!entries) entries = "";
    GChecksum* names = g_checksum_new(G_CHECKSUM_SHA256);
    GChecksum* values = g_checksum_new(G_CHECKSUM_SHA256);
    GString* shown = g_string_new(NULL);
    guint64 count = 0;
    const char* end = entries + strlen(entries);
    for (const char* at = entries; *entries && at <= end;) {
        const char* next = memchr(at, '&', (gsize)(end - at));
        if (!next) next = end;
        const char* equals = memchr(at, '=', (gsize)(next - at));
        const char* nameEnd = equals ? equals : next;
        const char* value = equals ? equals + 1 : next;
        g_checksum_update(names, (const guchar*)at, (gssize)(nameEnd - at));
        g_checksum_update(names, (const guchar*)"&", 1);
        if (count < MORVANE_SEND_SHOWN_AT_MOST) {
            if (count) g_string_append_c(shown, '&');
            appendCut(shown, at, (gsize)(nameEnd - at), MORVANE_SEND_PART_AT_MOST);
            g_string_append_c(shown, '=');
            if (value < next && *value == '*') {
                g_string_append_c(shown, '*');
            } else if (value < next && *value == '!') {
                g_string_append_c(shown, '!');
                appendCut(shown, value + 1, (gsize)(next - value - 1), MORVANE_SEND_PART_AT_MOST);
            } else {
                appendCut(shown, value, (gsize)(next - value), MORVANE_SEND_PART_AT_MOST);
            }
        }
        count++;
        at = next + 1;
    }
    g_checksum_update(values, (const guchar*)entries, (gssize)(end - entries));
    GString* out = g_string_new(NULL);
    appendMethod(out, method);
    g_string_append_c(out, '\t');
    appendAddress(out, address);
    g_string_append_printf(out, "\t%s\t%" G_GUINT64_FORMAT "\t", encodingOf(contentType), count);
    appendDigest(out, names);
    g_string_append_c(out, '\t');
    appendDigest(out, values);
    g_string_append_c(out, '\t');
    g_string_append_len(out, shown->str, (gssize)shown->len);
    g_string_append_c(out, '\t');
    if (words) appendCut(out, words, strlen(words), MORVANE_SEND_PART_AT_MOST);
    g_string_free(shown, TRUE);
    g_checksum_free(values);
    g_checksum_free(names);
    return g_string_free(out, FALSE);
}

typedef struct {
    const char* start[MORVANE_SEND_PARTS];
    gsize length[MORVANE_SEND_PARTS];
} Parts;

static gboolean split(const char* line, Parts* parts) {
    if (!line) return FALSE;
    const char* at = line;
    for (int i = 0; i < MORVANE_SEND_PARTS; i++) {
        const char* tab = strchr(at, '\t');
        if (i < MORVANE_SEND_PARTS - 1 && !tab) return FALSE;
        if (i == MORVANE_SEND_PARTS - 1 && tab) return FALSE;
        parts->start[i] = at;
        parts->length[i] = tab ? (gsize)(tab - at) : strlen(at);
        at = tab ? tab + 1 : at;
    }
    return parts->length[0] > 0;
}

static gboolean is(const Parts* parts, int i, const char* word) {
    return parts->length[i] == strlen(word) && memcmp(parts->start[i], word, parts->length[i]) == 0;
}

static gboolean same(const Parts* a, const Parts* b, int i) {
    return a->length[i] == b->length[i] && memcmp(a->start[i], b->start[i], a->length[i]) == 0;
}

gboolean morvaneSendIsLine(const char* line) {
    Parts parts;
    return split(line, &parts);
}

#define ANY_SCRIPT "*\t*\t*\t*\t*\t*\t*\t\t"

char* morvaneSendAnyScriptLine(void) { return g_strdup(ANY_SCRIPT); }

gboolean morvaneSendIsAnyScript(const char* shown) { return shown && strcmp(shown, ANY_SCRIPT) == 0; }

gboolean morvaneSendShown(const char* line, const char* shown) {
    Parts sent, card;
    if (!split(line, &sent) || !split(shown, &card)) return FALSE;
    if (is(&sent, 6, MORVANE_SEND_ANY_VALUES) || morvaneSendIsAnyScript(line)) return FALSE;
    if (morvaneSendIsAnyScript(shown)) return is(&sent, 3, "*") && !is(&sent, 0, "SOCKET");
    for (int i = 0; i < 6; i++)
        if (!same(&sent, &card, i)) return FALSE;
    const gboolean form = !is(&sent, 3, "*");
    return same(&sent, &card, 6) || (form && is(&card, 6, MORVANE_SEND_ANY_VALUES));
}

gboolean morvaneSendGoesUnshown(const char* line) {
    Parts parts;
    return split(line, &parts) && !is(&parts, 0, "SOCKET");
}

char* morvaneSendAnyValues(const char* shown) {
    Parts parts;
    if (!split(shown, &parts) || is(&parts, 3, "*")) return g_strdup(shown ? shown : "");
    GString* out = g_string_new(NULL);
    for (int i = 0; i < MORVANE_SEND_PARTS; i++) {
        if (i) g_string_append_c(out, '\t');
        if (i == 6) g_string_append(out, MORVANE_SEND_ANY_VALUES);
        else g_string_append_len(out, parts.start[i], (gssize)parts.length[i]);
    }
    return g_string_free(out, FALSE);
}
