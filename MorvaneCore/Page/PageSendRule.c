#include "MorvaneCore/Page/PageSendRule.h"

#include <string.h>

#define DIGEST_LENGTH 32
// Bytes of an address's port a line keeps: more than any port has.
#define PORT_AT_MOST 16
// Bytes of the operations a line names at most.
#define OPERATION_AT_MOST 200

// A byte a line never holds raw: it would split the line or hide in what a card shows.
static gboolean unsafe(guchar c) { return c <= 0x20 || c == 0x7F || c >= 0x80; }

static void appendSafe(GString* out, const char* text, gsize length) {
    for (gsize i = 0; i < length; i++) {
        const guchar c = (guchar)text[i];
        if (unsafe(c)) g_string_append_printf(out, "%%%02X", c);
        else g_string_append_c(out, (char)c);
    }
}

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Where text may be cut to hold at most `bound` bytes: never within an escape ("%XX", where
// `escaped`) nor within a character of UTF-8.
static gsize cutAt(const char* text, gsize length, gsize bound, gboolean escaped) {
    gsize boundary = 0;
    for (gsize at = 0; at < length && at <= bound;) {
        gsize unit = 1;
        guchar byte = (guchar)text[at];
        if (escaped && byte == '%' && at + 2 < length && hexDigit(text[at + 1]) >= 0 && hexDigit(text[at + 2]) >= 0) {
            byte = (guchar)(hexDigit(text[at + 1]) * 16 + hexDigit(text[at + 2]));
            unit = 3;
        }
        // A byte that goes on a character begun before it is no place to cut.
        if (byte < 0x80 || byte >= 0xC0) boundary = at;
        at += unit;
        if (at <= bound && at == length) boundary = at;
    }
    return boundary;
}

// At most `bound` bytes of a part, "…" after a cut; TRUE when it was cut. Where not `escaped`,
// a "%" is written as an escape too, so the part reads back as the text itself.
static gboolean appendCut(GString* out, const char* text, gsize length, gsize bound, gboolean escaped) {
    const gsize keep = length <= bound ? length : cutAt(text, length, bound, escaped);
    for (gsize i = 0; i < keep; i++) {
        const guchar c = (guchar)text[i];
        if (unsafe(c) || (!escaped && c == '%')) g_string_append_printf(out, "%%%02X", c);
        else g_string_append_c(out, (char)c);
    }
    if (keep == length) return FALSE;
    g_string_append(out, "%E2%80%A6");
    return TRUE;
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
// wrote it, without decoding anything: what is sent is what is compared. TRUE when the address
// was too long to hold whole.
static gboolean appendAddress(GString* out, const char* address) {
    if (!address) address = "";
    const char* hash = strchr(address, '#');
    const gsize length = hash ? (gsize)(hash - address) : strlen(address);
    const char* colon = memchr(address, ':', length);
    const gsize schemeLength = colon ? (gsize)(colon - address) : 0;
    if (!colon || !isScheme(address, schemeLength) || schemeLength > MORVANE_SEND_ADDRESS_AT_MOST) {
        g_string_append_c(out, '\t');
        return appendCut(out, address, length, MORVANE_SEND_ADDRESS_AT_MOST, TRUE);
    }
    appendLower(out, address, schemeLength);
    g_string_append_c(out, ':');
    const char* rest = colon + 1;
    const char* end = address + length;
    if (end - rest < 2 || rest[0] != '/' || rest[1] != '/') {
        g_string_append_c(out, '\t');
        return appendCut(out, rest, (gsize)(end - rest), MORVANE_SEND_ADDRESS_AT_MOST, TRUE);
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
    gboolean cut = FALSE;
    if ((gsize)(hostEnd - host) > MORVANE_SEND_ADDRESS_AT_MOST) {
        hostEnd = host + cutAt(host, (gsize)(hostEnd - host), MORVANE_SEND_ADDRESS_AT_MOST, TRUE);
        authorityEnd = hostEnd;
        cut = TRUE;
    }
    g_string_append(out, "//");
    appendLower(out, host, (gsize)(hostEnd - host));
    const char* port = hostEnd < authorityEnd && *hostEnd == ':' ? hostEnd + 1 : NULL;
    if (port && port < authorityEnd) {
        // No port has more than five digits: a longer one is cut, and the line says so.
        g_string_append_c(out, ':');
        const gsize portLength = (gsize)(authorityEnd - port);
        appendSafe(out, port, MIN(portLength, PORT_AT_MOST));
        if (portLength > PORT_AT_MOST) {
            g_string_append(out, "%E2%80%A6\t/%E2%80%A6");
            return TRUE;
        }
    } else if (defaultPort(address, schemeLength)) {
        g_string_append_printf(out, ":%s", defaultPort(address, schemeLength));
    }
    g_string_append_c(out, '\t');
    if (cut) {
        g_string_append(out, "/%E2%80%A6");
        return TRUE;
    }
    if (authorityEnd == end || *authorityEnd == '?') g_string_append_c(out, '/');
    return appendCut(out, authorityEnd, (gsize)(end - authorityEnd), MORVANE_SEND_ADDRESS_AT_MOST, TRUE);
}

// Whether the send is shown whole: nothing for one that is, else "cut" and a digest of the
// address, which keeps apart two sends whose cut addresses read alike.
static void appendWhole(GString* out, gboolean cut, const char* address) {
    g_string_append_c(out, '\t');
    if (!cut) return;
    if (!address) address = "";
    const char* hash = strchr(address, '#');
    char* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, (const guchar*)address,
                                               hash ? (gsize)(hash - address) : strlen(address));
    g_string_append_printf(out, "cut%s", digest);
    g_free(digest);
}

// The operation a send names at an address that takes every operation, as "{name}": every byte
// but letters, digits and "-._,:" escaped, so no "}", ">" or tab is in it. Names too long to keep
// are none: the send is then like any there.
static void appendOperation(GString* out, const char* operation) {
    if (!operation || !*operation || strlen(operation) > OPERATION_AT_MOST) return;
    g_string_append_c(out, '{');
    const gsize keep = strlen(operation);
    for (gsize i = 0; i < keep; i++) {
        const guchar c = (guchar)operation[i];
        if (g_ascii_isalnum(c) || c == '-' || c == '.' || c == '_' || c == ',' || c == ':') g_string_append_c(out, (char)c);
        else g_string_append_printf(out, "%%%02X", c);
    }
    g_string_append_c(out, '}');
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
    const gboolean cut = appendAddress(out, address);
    g_string_append(out, "\t*\t*\t*\t*\t\t");
    appendWhole(out, cut, address);
    return g_string_free(out, FALSE);
}

static const char* encodingOf(const char* type) {
    if (!type) return "urlencoded";
    while (*type == ' ') type++;
    if (!g_ascii_strncasecmp(type, "multipart", 9)) return "multipart";
    if (!g_ascii_strncasecmp(type, "text", 4)) return "text";
    return "urlencoded";
}

char* morvaneSendUnreadFormLine(const char* method, const char* address, const char* contentType) {
    GString* out = g_string_new(NULL);
    appendMethod(out, method);
    g_string_append_c(out, '\t');
    appendAddress(out, address);
    g_string_append_printf(out, "\t%s\t?\t?\t?\t\t", encodingOf(contentType));
    appendWhole(out, TRUE, address);
    return g_string_free(out, FALSE);
}

static void appendDigest(GString* out, GChecksum* checksum) {
    g_string_append_len(out, g_checksum_get_string(checksum), DIGEST_LENGTH);
}

// The bytes a part of entries stands for: each "%XX" one.
static guint64 decodedLength(const char* text, gsize length) {
    guint64 bytes = 0;
    for (gsize at = 0; at < length; bytes++)
        at += text[at] == '%' && at + 2 < length && hexDigit(text[at + 1]) >= 0 && hexDigit(text[at + 2]) >= 0 ? 3 : 1;
    return bytes;
}

// The start of a value too long to show whole, at most `bound` bytes: "~", how many bytes the
// whole holds, "~", then its start (a card says it is cut; the digest of part 6 binds the whole).
static void appendLong(GString* out, const char* value, gsize length, gsize bound) {
    g_string_append_printf(out, "~%" G_GUINT64_FORMAT "~", decodedLength(value, length));
    const gsize keep = cutAt(value, length, bound, TRUE);
    appendSafe(out, value, keep);
}

typedef struct {
    const char* name;
    gsize nameLength;
    const char* value;  // NULL for none ("name" alone)
    gsize valueLength;
} Entry;

static Entry entryAt(const char* at, const char* next) {
    const char* equals = memchr(at, '=', (gsize)(next - at));
    Entry entry = {at, (gsize)((equals ? equals : next) - at), equals ? equals + 1 : NULL, 0};
    if (equals) entry.valueLength = (gsize)(next - equals - 1);
    return entry;
}

// Whether a value is shown as written, a secret's ("*"), a point's ("@") or a file's ("!").
static gboolean plainValue(const Entry* entry) {
    return !entry->value || !entry->valueLength || (entry->value[0] != '*' && entry->value[0] != '@' && entry->value[0] != '!');
}

static char* entriesLine(const char* method, const char* address, const char* encoding, const char* entries,
                         const char* words, const char* operation);

char* morvaneSendFormLine(const char* method, const char* address, const char* contentType, const char* entries,
                          const char* words) {
    return entriesLine(method, address, encodingOf(contentType), entries, words, NULL);
}

char* morvaneSendBodyLine(const char* method, const char* address, const char* encoding, const char* entries,
                          const char* operation) {
    static const char* const known[] = {"urlencoded", "multipart", "json", "body"};
    const char* word = "body";
    for (size_t i = 0; encoding && i < G_N_ELEMENTS(known); i++)
        if (!strcmp(encoding, known[i])) word = known[i];
    return entriesLine(method, address, word, entries, "", operation);
}

static char* entriesLine(const char* method, const char* address, const char* encoding, const char* entries,
                         const char* words, const char* operation) {
    if (!entries) entries = "";
    // In plain text a line break in a value starts a field of its own: a value cut there could
    // hide one, so a long value is no value a card can show.
    const gboolean plainText = strcmp(encoding, "text") == 0;
    const char* end = entries + strlen(entries);
    // First, what every field but the long values takes to show, and how many long values there
    // are: those share what room is left, each shown by its start, so that a form of ordinary
    // fields beside a long state or message is shown whole but for those values' ends.
    gsize fixed = 0, longValues = 0;
    guint64 fields = 0;
    gboolean fits = TRUE;
    for (const char* at = entries; *entries && at <= end && fits;) {
        const char* next = memchr(at, '&', (gsize)(end - at));
        if (!next) next = end;
        const Entry entry = entryAt(at, next);
        fixed += (fields ? 1 : 0) + entry.nameLength + 1;
        if (entry.nameLength > MORVANE_SEND_PART_AT_MOST) fits = FALSE;
        if (plainValue(&entry) && entry.valueLength > MORVANE_SEND_PART_AT_MOST) {
            longValues++;
            fixed += 24;  // "~", the length, "~"
            if (plainText) fits = FALSE;
        } else if (entry.value && entry.valueLength && (entry.value[0] == '*' || entry.value[0] == '@')) {
            fixed += 1;
        } else {
            fixed += entry.valueLength;
            if (entry.valueLength > MORVANE_SEND_PART_AT_MOST + 1) fits = FALSE;
        }
        if (++fields > MORVANE_SEND_SHOWN_AT_MOST || fixed > MORVANE_SEND_SHOWN_BYTES) fits = FALSE;
        at = next + 1;
    }
    gsize longBound = MORVANE_SEND_PART_AT_MOST;
    if (fits && longValues) {
        longBound = MIN(longBound, (MORVANE_SEND_SHOWN_BYTES - fixed) / longValues);
        if (longBound < MORVANE_SEND_LONG_SHOWN_LEAST) fits = FALSE;
    }
    GChecksum* names = g_checksum_new(G_CHECKSUM_SHA256);
    GChecksum* values = g_checksum_new(G_CHECKSUM_SHA256);
    GString* shown = g_string_new(NULL);
    guint64 count = 0;
    // Each field is shown, as many as fit; what does not fit or is cut (but a long value whose
    // start shows, where the line fits) leaves the line cut.
    gboolean showing = TRUE, cut = !fits;
    for (const char* at = entries; *entries && at <= end;) {
        const char* next = memchr(at, '&', (gsize)(end - at));
        if (!next) next = end;
        const Entry entry = entryAt(at, next);
        const char* value = entry.value ? entry.value : next;
        g_checksum_update(names, (const guchar*)at, (gssize)entry.nameLength);
        g_checksum_update(names, (const guchar*)"&", 1);
        if (showing && count >= MORVANE_SEND_SHOWN_AT_MOST) showing = FALSE;
        if (showing) {
            const gsize before = shown->len;
            if (count) g_string_append_c(shown, '&');
            cut = appendCut(shown, at, entry.nameLength, MORVANE_SEND_PART_AT_MOST, TRUE) || cut;
            g_string_append_c(shown, '=');
            if (entry.valueLength && (*value == '*' || *value == '@')) {
                g_string_append_c(shown, *value);
            } else if (entry.valueLength && *value == '!') {
                g_string_append_c(shown, '!');
                cut = appendCut(shown, value + 1, entry.valueLength - 1, MORVANE_SEND_PART_AT_MOST, TRUE) || cut;
            } else if (entry.valueLength > MORVANE_SEND_PART_AT_MOST) {
                appendLong(shown, value, entry.valueLength, longBound);
            } else if (entry.valueLength && *value == '~') {
                // Never read back as a long value's start.
                g_string_append(shown, "%7E");
                appendCut(shown, value + 1, entry.valueLength - 1, MORVANE_SEND_PART_AT_MOST, TRUE);
            } else {
                cut = appendCut(shown, value, entry.valueLength, MORVANE_SEND_PART_AT_MOST, TRUE) || cut;
            }
            if (shown->len > MORVANE_SEND_SHOWN_BYTES) {
                g_string_truncate(shown, before);
                showing = FALSE;
            }
        }
        if (!showing) cut = TRUE;
        count++;
        at = next + 1;
    }
    g_checksum_update(values, (const guchar*)entries, (gssize)(end - entries));
    GString* out = g_string_new(NULL);
    appendMethod(out, method);
    g_string_append_c(out, '\t');
    cut = appendAddress(out, address) || cut;
    g_string_append_printf(out, "\t%s\t%" G_GUINT64_FORMAT "\t", encoding, count);
    appendDigest(out, names);
    g_string_append_c(out, '\t');
    appendDigest(out, values);
    g_string_append_c(out, '\t');
    g_string_append_len(out, shown->str, (gssize)shown->len);
    g_string_append_c(out, '\t');
    if (words) appendCut(out, words, strlen(words), MORVANE_SEND_PART_AT_MOST, FALSE);
    appendWhole(out, cut, address);
    appendOperation(out, operation);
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

static gboolean isCut(const Parts* parts) { return parts->length[9] >= 3 && memcmp(parts->start[9], "cut", 3) == 0; }

gboolean morvaneSendWhole(const char* line) {
    Parts parts;
    return split(line, &parts) && !isCut(&parts);
}

char* morvaneSendRedirectStopped(const char* line, const char* address) {
    Parts parts;
    if (!split(line, &parts)) return g_strdup(line ? line : "");
    GString* out = g_string_new(NULL);
    g_string_append_len(out, line, (gssize)(parts.start[9] - line));
    const char* mark = memchr(parts.start[9], '>', parts.length[9]);
    g_string_append_len(out, parts.start[9], (gssize)(mark ? (gsize)(mark - parts.start[9]) : parts.length[9]));
    g_string_append_c(out, '>');
    if (address) appendCut(out, address, strlen(address), MORVANE_SEND_ADDRESS_AT_MOST, TRUE);
    return g_string_free(out, FALSE);
}

#define AGAIN_MARK "again"

// The length of part 9 before its redirect, and whether that ends with the mark of a second send.
static gsize beforeRedirect(const Parts* parts) {
    const char* mark = memchr(parts->start[9], '>', parts->length[9]);
    return mark ? (gsize)(mark - parts->start[9]) : parts->length[9];
}

static gboolean markedAgain(const Parts* parts) {
    const gsize length = beforeRedirect(parts), mark = strlen(AGAIN_MARK);
    return length >= mark && memcmp(parts->start[9] + length - mark, AGAIN_MARK, mark) == 0;
}

char* morvaneSendAgain(const char* line) {
    Parts parts;
    if (!split(line, &parts)) return g_strdup(line ? line : "");
    if (markedAgain(&parts)) return g_strdup(line);
    const gsize head = (gsize)(parts.start[9] - line) + beforeRedirect(&parts);
    GString* out = g_string_new_len(line, (gssize)head);
    g_string_append(out, AGAIN_MARK);
    g_string_append(out, line + head);
    return g_string_free(out, FALSE);
}

gboolean morvaneSendIsAgain(const char* line) {
    Parts parts;
    return split(line, &parts) && markedAgain(&parts);
}

gboolean morvaneSendShown(const char* line, const char* shown) {
    Parts sent, card;
    if (!split(line, &sent) || !split(shown, &card)) return FALSE;
    // What a card could not show whole, it did not approve.
    if (isCut(&card) || isCut(&sent)) return FALSE;
    if (is(&sent, 6, MORVANE_SEND_ANY_VALUES)) return FALSE;
    for (int i = 0; i < 6; i++)
        if (!same(&sent, &card, i)) return FALSE;
    const gboolean form = !is(&sent, 3, "*");
    return same(&sent, &card, 6) || (form && is(&card, 6, MORVANE_SEND_ANY_VALUES));
}

// The path of part 2 as a server reads it: percent-decoded, each segment's parameters (";…")
// dropped, empty and "." segments gone, ".." taking the one before it, no trailing "/". Two
// addresses a server takes for one are then the same text; where servers differ, the reading
// that makes more sends alike is kept.
static GString* plainPath(const Parts* parts) {
    const char* path = parts->start[2];
    const char* query = memchr(path, '?', parts->length[2]);
    const gsize length = query ? (gsize)(query - path) : parts->length[2];
    GString* decoded = g_string_sized_new(length);
    for (gsize i = 0; i < length; i++) {
        if (path[i] == '%' && i + 2 < length && hexDigit(path[i + 1]) >= 0 && hexDigit(path[i + 2]) >= 0) {
            g_string_append_c(decoded, (char)(hexDigit(path[i + 1]) * 16 + hexDigit(path[i + 2])));
            i += 2;
        } else {
            g_string_append_c(decoded, path[i]);
        }
    }
    GString* out = g_string_sized_new(decoded->len + 1);
    for (gsize at = 0; at < decoded->len;) {
        gsize end = at;
        while (end < decoded->len && decoded->str[end] != '/' && decoded->str[end] != '\\') end++;
        const char* params = memchr(decoded->str + at, ';', end - at);
        const gsize segment = params ? (gsize)(params - (decoded->str + at)) : end - at;
        if (segment == 2 && decoded->str[at] == '.' && decoded->str[at + 1] == '.') {
            gsize back = out->len;
            while (back > 0 && out->str[back - 1] != '/') back--;
            g_string_truncate(out, back > 0 ? back - 1 : 0);
        } else if (segment && !(segment == 1 && decoded->str[at] == '.')) {
            g_string_append_c(out, '/');
            g_string_append_len(out, decoded->str + at, (gssize)segment);
        }
        at = end + 1;
    }
    g_string_free(decoded, TRUE);
    if (!out->len) g_string_append_c(out, '/');
    return out;
}

// The operation part 9 names ("{name}" after its cut), or FALSE for none.
static gboolean operationOf(const Parts* parts, const char** start, gsize* length) {
    const gsize before = beforeRedirect(parts);
    const char* open = memchr(parts->start[9], '{', before);
    const char* close = open ? memchr(open, '}', before - (gsize)(open - parts->start[9])) : NULL;
    if (!close) return FALSE;
    *start = open + 1;
    *length = (gsize)(close - open - 1);
    return TRUE;
}

// Whether two lists of operations ("," between a batch's) name one operation both: a batch with
// the order in it is like the order. At most OPERATION_AT_MOST bytes each, so quadratic is small.
static gboolean shareOperation(const char* one, gsize oneLength, const char* two, gsize twoLength) {
    for (const char* at = one, *end = one + oneLength; at <= end;) {
        const char* comma = memchr(at, ',', (gsize)(end - at));
        const gsize length = (gsize)((comma ? comma : end) - at);
        for (const char* other = two, *otherEnd = two + twoLength; other <= otherEnd;) {
            const char* otherComma = memchr(other, ',', (gsize)(otherEnd - other));
            const gsize otherLength = (gsize)((otherComma ? otherComma : otherEnd) - other);
            if (length == otherLength && memcmp(at, other, length) == 0) return TRUE;
            other += otherLength + 1;
        }
        at += length + 1;
    }
    return FALSE;
}

gboolean morvaneSendLike(const char* line, const char* other) {
    Parts a, b;
    if (!split(line, &a) || !split(other, &b) || !same(&a, &b, 0) || !same(&a, &b, 1)) return FALSE;
    // Two operations named apart are two sends, though one address takes both; a send that names
    // none may be either.
    const char *named = NULL, *otherNamed = NULL;
    gsize namedLength = 0, otherLength = 0;
    if (operationOf(&a, &named, &namedLength) && operationOf(&b, &otherNamed, &otherLength) &&
        !shareOperation(named, namedLength, otherNamed, otherLength))
        return FALSE;
    GString* one = plainPath(&a);
    GString* two = plainPath(&b);
    const gboolean like = g_string_equal(one, two);
    g_string_free(one, TRUE);
    g_string_free(two, TRUE);
    return like;
}

gboolean morvaneSendGoesUnshown(const char* line) {
    Parts parts;
    return split(line, &parts) && !is(&parts, 0, "SOCKET");
}

static gboolean pagesToken(const char* name, gsize length) {
    char* lower = g_ascii_strdown(name, (gssize)length);
    const gboolean token = strstr(lower, "token") || strstr(lower, "csrf") || strstr(lower, "nonce");
    g_free(lower);
    return token;
}

// Whether the fields `parts` shows name `name`.
static gboolean names(const Parts* parts, const char* name, gsize length) {
    const char* end = parts->start[7] + parts->length[7];
    for (const char* at = parts->start[7]; at < end;) {
        const char* next = memchr(at, '&', (gsize)(end - at));
        if (!next) next = end;
        const char* equals = memchr(at, '=', (gsize)(next - at));
        const gsize named = (gsize)((equals ? equals : next) - at);
        if (named == length && memcmp(at, name, length) == 0) return TRUE;
        at = next + 1;
    }
    return FALSE;
}

// Whether the send `parts` carries a secret that `shown` (NULL: none) did not name among its fields.
static gboolean secretBeyond(const Parts* parts, const Parts* shown) {
    if (is(parts, 3, "*")) return FALSE;
    // Fields past a cut are read by no one: any of them may be one.
    if (is(parts, 4, "?") || isCut(parts)) return TRUE;
    const char* end = parts->start[7] + parts->length[7];
    for (const char* at = parts->start[7]; at < end;) {
        const char* next = memchr(at, '&', (gsize)(end - at));
        if (!next) next = end;
        const char* equals = memchr(at, '=', (gsize)(next - at));
        // A token the page put in its form is the page's, not a secret the user gives.
        if (equals && equals + 1 < next && equals[1] == '*' && !pagesToken(at, (gsize)(equals - at)) &&
            !(shown && names(shown, at, (gsize)(equals - at))))
            return TRUE;
        at = next + 1;
    }
    return FALSE;
}

gboolean morvaneSendCarriesSecret(const char* line) {
    Parts parts;
    return split(line, &parts) && secretBeyond(&parts, NULL);
}

gboolean morvaneSendSecretsShown(const char* line, const char* shown) {
    Parts sent, card;
    if (!split(line, &sent) || !split(shown, &card) || is(&card, 3, "*") || isCut(&card)) return FALSE;
    return morvaneSendLike(line, shown) && same(&sent, &card, 3) && !secretBeyond(&sent, &card);
}

gboolean morvaneSendFieldsUnread(const char* line) {
    Parts parts;
    return split(line, &parts) && is(&parts, 3, "*");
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

gboolean morvaneSendShowsSecretField(const char* line) {
    Parts parts;
    if (!split(line, &parts) || is(&parts, 3, "*") || isCut(&parts)) return FALSE;
    const char* end = parts.start[7] + parts.length[7];
    for (const char* at = parts.start[7]; at < end;) {
        const char* next = memchr(at, '&', (gsize)(end - at));
        if (!next) next = end;
        const char* equals = memchr(at, '=', (gsize)(next - at));
        if (equals && equals + 1 < next && equals[1] == '*' && !pagesToken(at, (gsize)(equals - at))) return TRUE;
        at = next + 1;
    }
    return FALSE;
}

// GraphQL's ignored tokens: white space, line ends, commas, a byte order mark and comments.
static gsize skipIgnored(const char* text, gsize length, gsize at) {
    while (at < length) {
        const guchar c = (guchar)text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',') at++;
        else if (c == 0xEF && at + 2 < length && (guchar)text[at + 1] == 0xBB && (guchar)text[at + 2] == 0xBF) at += 3;
        else if (c == '#') {
            while (at < length && text[at] != '\n' && text[at] != '\r') at++;
        } else break;
    }
    return at;
}

static gboolean nameStart(char c) { return g_ascii_isalpha(c) || c == '_'; }

static gsize nameEnd(const char* text, gsize length, gsize at) {
    while (at < length && (g_ascii_isalnum(text[at]) || text[at] == '_')) at++;
    return at;
}

// Past the definition's body: to the end of its first top-level braces, strings and comments
// read as strings and comments; `length` where the text ends first.
static gsize skipBody(const char* text, gsize length, gsize at) {
    gsize depth = 0;
    while (at < length) {
        const char c = text[at];
        if (c == '#') {
            while (at < length && text[at] != '\n' && text[at] != '\r') at++;
        } else if (c == '"' && at + 2 < length && text[at + 1] == '"' && text[at + 2] == '"') {
            at += 3;
            while (at < length && !(text[at] == '"' && at + 2 < length && text[at + 1] == '"' && text[at + 2] == '"'))
                at += text[at] == '\\' && at + 3 < length && text[at + 1] == '"' ? 4 : 1;
            at += 3;
        } else if (c == '"') {
            at++;
            while (at < length && text[at] != '"' && text[at] != '\n') at += text[at] == '\\' ? 2 : 1;
            at++;
        } else if (c == '{') {
            depth++;
            at++;
        } else if (c == '}') {
            at++;
            if (depth && --depth == 0) return at;
        } else {
            at++;
        }
    }
    return length;
}

char* morvaneSendGraphQLOperation(const char* query, gsize length) {
    if (!query) return NULL;
    char* named = NULL;
    guint operations = 0;
    for (gsize at = skipIgnored(query, length, 0); at < length; at = skipIgnored(query, length, at)) {
        if (query[at] == '{') {
            operations++;
            at = skipBody(query, length, at);
            continue;
        }
        if (!nameStart(query[at])) break;
        const gsize wordEnd = nameEnd(query, length, at);
        const gsize word = wordEnd - at;
        const gboolean operation = (word == 5 && !memcmp(query + at, "query", 5)) ||
                                   (word == 8 && !memcmp(query + at, "mutation", 8)) ||
                                   (word == 12 && !memcmp(query + at, "subscription", 12));
        if (operation) {
            operations++;
            const gsize name = skipIgnored(query, length, wordEnd);
            if (operations == 1 && name < length && nameStart(query[name]))
                named = g_strndup(query + name, nameEnd(query, length, name) - name);
        }
        at = skipBody(query, length, wordEnd);
    }
    // Several operations, and none chosen: which runs is the request's to say.
    if (operations != 1) g_clear_pointer(&named, g_free);
    return named;
}
