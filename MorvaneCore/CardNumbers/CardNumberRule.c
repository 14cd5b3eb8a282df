#include "MorvaneCore/CardNumbers/CardNumberRule.h"
#include "MorvaneCore/CardNumbers/CardNumberMarks.h"

#include <string.h>

#define MOST_DIGITS 19
#define FEWEST_DIGITS 13
// A separator is at most this many of the marks below.
#define SEPARATOR_MARKS 3

// The digit at `at`, its bytes in *size; -1 for none. Full-width digits are U+FF10 to U+FF19.
static int digitAt(const char* text, size_t length, size_t at, size_t* size) {
    const unsigned char c = (unsigned char)text[at];
    if (c >= '0' && c <= '9') {
        *size = 1;
        return c - '0';
    }
    if (c == 0xEF && at + 2 < length && (unsigned char)text[at + 1] == 0xBC) {
        const unsigned char d = (unsigned char)text[at + 2];
        if (d >= 0x90 && d <= 0x99) {
            *size = 3;
            return d - 0x90;
        }
    }
    return -1;
}

// Whether a digit ends right before `at`.
static bool digitBefore(const char* text, size_t at) {
    if (at >= 1 && text[at - 1] >= '0' && text[at - 1] <= '9') return true;
    return at >= 3 && (unsigned char)text[at - 3] == 0xEF && (unsigned char)text[at - 2] == 0xBC &&
           (unsigned char)text[at - 1] >= 0x90 && (unsigned char)text[at - 1] <= 0x99;
}

// What people and input methods put between a card's groups: every space and dash Unicode has
// (CardNumberMarks.h), dots, slashes and low lines (full-width too), a tab, a plus, and a space
// as an address writes it.
static size_t markAt(const char* text, size_t length, size_t at) {
    const unsigned char c = (unsigned char)text[at];
    if (c < 0x80) {
        if (c == '%') return length - at >= 3 && text[at + 1] == '2' && text[at + 2] == '0' ? 3 : 0;
        return c && strchr(" \t.-/_+", c) ? 1 : 0;
    }
    // The code point, when a well-formed sequence of two to four bytes starts here.
    const size_t size = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (!size || size > length - at) return 0;
    unsigned int point = c & (size == 2 ? 0x1F : size == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < size; i++) {
        const unsigned char next = (unsigned char)text[at + i];
        if ((next & 0xC0) != 0x80) return 0;
        point = (point << 6) | (next & 0x3F);
    }
    if ((size == 3 && point < 0x800) || (size == 4 && point < 0x10000)) return 0;
    size_t low = 0, high = sizeof morvaneCardMarks / sizeof morvaneCardMarks[0];
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (morvaneCardMarks[middle] == point) return size;
        if (morvaneCardMarks[middle] < point) low = middle + 1;
        else high = middle;
    }
    return 0;
}

// The bytes of the separator that starts at `at`: one to SEPARATOR_MARKS marks, or 0.
static size_t separatorAt(const char* text, size_t length, size_t at) {
    size_t size = 0;
    for (int i = 0; i < SEPARATOR_MARKS && at + size < length; i++) {
        const size_t mark = markAt(text, length, at + size);
        if (!mark) break;
        size += mark;
    }
    return size;
}

bool morvaneCardChecksum(const char* digits, size_t length) {
    if (length < FEWEST_DIGITS || length > MOST_DIGITS) return false;
    int sum = 0;
    for (size_t i = 0; i < length; i++) {
        const char c = digits[length - 1 - i];
        if (c < '0' || c > '9') return false;
        int d = c - '0';
        if (i % 2) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
    }
    return sum % 10 == 0;
}

// How cards are written: the lengths of their groups, the longest first.
static const int layouts[][6] = {
    {4, 4, 4, 4, 3, 0},
    {4, 4, 4, 4, 0},
    {4, 6, 5, 0},
    {4, 6, 4, 0},
};

// The end of a card number laid out as `layout` from `at`, or 0.
static size_t laidOut(const char* text, size_t length, size_t at, const int* layout) {
    char digits[MOST_DIGITS];
    size_t count = 0, pos = at;
    for (int g = 0; layout[g]; g++) {
        if (g > 0) {
            const size_t size = pos < length ? separatorAt(text, length, pos) : 0;
            if (!size) return 0;
            pos += size;
        }
        for (int k = 0; k < layout[g]; k++) {
            size_t size = 0;
            const int d = pos < length ? digitAt(text, length, pos, &size) : -1;
            if (d < 0 || count == MOST_DIGITS) return 0;
            digits[count++] = (char)('0' + d);
            pos += size;
        }
    }
    size_t size = 0;
    if (pos < length && digitAt(text, length, pos, &size) >= 0) return 0;
    return morvaneCardChecksum(digits, count) ? pos : 0;
}

// A byte of a field's name as an address writes it: a word, or nested as frameworks name their
// fields ("order[card_number]", "payment.card", the brackets escaped or not).
static bool nameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c && strchr("_-.[]%", c));
}

// Whether the address's field whose value starts at `at` (after its "=") is named as a card's
// number: its name holds "card", or its innermost part is "cc", "ccnum", "cc_number", "cc-number"
// or "pan", in any case. The name is read back no further than `from`, and digits and marks it
// starts with are no part of it, so that a card number or a run of digits masked before it
// leaves it as it was.
#define NAME_MOST 64
static bool cardField(const char* text, size_t from, size_t at) {
    if (at < from + 2 || text[at - 1] != '=') return false;
    size_t begin = at - 1;
    while (begin > from && at - 1 - begin < NAME_MOST && nameByte(text[begin - 1])) begin--;
    if (at - 1 - begin == NAME_MOST && begin > from && nameByte(text[begin - 1])) return false;
    while (begin < at - 1 && ((text[begin] >= '0' && text[begin] <= '9') || strchr("_-.", text[begin]))) begin++;
    // The name in lower case, escaped brackets written as brackets.
    char name[NAME_MOST + 1];
    size_t size = 0;
    for (size_t i = begin; i < at - 1; i++) {
        char c = text[i];
        if (c == '%' && i + 2 < at - 1 && text[i + 1] == '5' && strchr("bBdD", text[i + 2])) {
            c = text[i + 2] == 'b' || text[i + 2] == 'B' ? '[' : ']';
            i += 2;
        }
        name[size++] = (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    name[size] = 0;
    if (!size) return false;
    if (strstr(name, "card")) return true;
    // The innermost part: after the last "[" or ".", up to its "]".
    const char* inner = name;
    for (const char* c = name; *c; c++)
        if (*c == '[' || *c == '.') inner = c + 1;
    char part[NAME_MOST + 1];
    size_t length = 0;
    while (inner[length] && inner[length] != ']') {
        part[length] = inner[length];
        length++;
    }
    part[length] = 0;
    return !strcmp(part, "cc") || !strcmp(part, "ccnum") || !strcmp(part, "cc_number") || !strcmp(part, "cc-number") ||
           !strcmp(part, "pan");
}

// The end of the card number that is the value of an address's card field from `at`, or 0.
#define FIELD_VALUE_MOST 96
static size_t fieldValue(const char* text, size_t length, size_t at) {
    size_t end = at;
    while (end < length && end - at <= FIELD_VALUE_MOST && !strchr("&#; \t\r\n\"'<>", text[end])) end++;
    if (end - at > FIELD_VALUE_MOST) return 0;
    return morvaneCardNumberValue(text + at, end - at) ? end : 0;
}

bool morvaneCardNumberFind(const char* text, size_t length, size_t from, size_t* start, size_t* end) {
    for (size_t at = from; at < length;) {
        size_t size = 0;
        if (digitAt(text, length, at, &size) < 0) {
            at++;
            continue;
        }
        // A space an address writes as "%20" ends in a digit that is no part of the run. Nothing
        // before `from` is read: an earlier card number there may since have turned into dots.
        if (at == from || !digitBefore(text, at) || (at >= from + 3 && memcmp(text + at - 3, "%20", 3) == 0)) {
            const size_t field = cardField(text, from, at) ? fieldValue(text, length, at) : 0;
            if (field) {
                *start = at;
                *end = field;
                return true;
            }
            for (size_t i = 0; i < sizeof layouts / sizeof layouts[0]; i++) {
                const size_t found = laidOut(text, length, at, layouts[i]);
                if (found) {
                    *start = at;
                    *end = found;
                    return true;
                }
            }
        }
        at += size;
    }
    return false;
}

bool morvaneCardNumberValue(const char* value, size_t length) {
    char digits[MOST_DIGITS];
    size_t count = 0;
    for (size_t at = 0; at < length;) {
        size_t size = 0;
        const int d = digitAt(value, length, at, &size);
        if (d >= 0) {
            if (count == MOST_DIGITS) return false;
            digits[count++] = (char)('0' + d);
            at += size;
            continue;
        }
        const char c = value[at];
        size = markAt(value, length, at);
        if (!size && (c == '\n' || c == '\r' || c == '\f' || c == '\v')) size = 1;
        if (!size) return false;
        at += size;
    }
    return morvaneCardChecksum(digits, count);
}

bool morvaneCardRunFind(const char* text, size_t length, size_t from, size_t* start, size_t* end) {
    for (size_t at = from; at < length;) {
        size_t size = 0;
        if (digitAt(text, length, at, &size) < 0) {
            at++;
            continue;
        }
        // The run: digits, each two at most one mark apart.
        char digits[MOST_DIGITS];
        size_t count = 0, pos = at;
        bool fits = true;
        while (1) {
            const int d = digitAt(text, length, pos, &size);
            if (count == MOST_DIGITS) fits = false;
            else digits[count++] = (char)('0' + d);
            pos += size;
            if (pos >= length) break;
            if (digitAt(text, length, pos, &size) >= 0) continue;
            const size_t mark = markAt(text, length, pos);
            if (!mark || pos + mark >= length || digitAt(text, length, pos + mark, &size) < 0) break;
            pos += mark;
        }
        if (fits && morvaneCardChecksum(digits, count)) {
            *start = at;
            *end = pos;
            return true;
        }
        at = pos;
    }
    return false;
}
