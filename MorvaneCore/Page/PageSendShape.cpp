/*
 * Turns the tab-separated line of a page's send into a structured value, and that value into
 * English for a card or for the reason an approval does not cover a send. Parsing keeps the raw
 * line beside the decoded parts, and whether a card approved a send is decided by the shared C
 * rule on the two raw lines; the decoded parts serve the wording. Field names, values and button
 * words pass through one quoting routine before they reach a sentence. An absent count with an
 * encoding marks a form whose fields could not be told; with no encoding, a send whose fields are
 * not read.
 */
#include "MorvaneCore/Page/PageSendShape.h"

#include <algorithm>
#include <charconv>

#include "MorvaneCore/Page/PageSendRule.h"

namespace morvane {

namespace {

// Keeps empty parts, so "a&&b" gives "a", "" and "b", and an empty text gives one empty part, not
// none. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(by, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes a percent-encoded part stands for; a "%" without two hex digits stays itself.
std::string decoded(std::string_view text) {
    // One pass, never decoding its own output: "%2541" becomes "%41", not "A". The result is never
    // longer than the input, so the reserve is enough.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// One code point of UTF-8 at `at`, or -1 for a byte that starts none; `length` its bytes.
long codePoint(std::string_view text, std::size_t at, std::size_t& length) {
    // char may be signed; without the cast, bytes from 0x80 up would compare as negative and pass
    // for ASCII below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    // Stays 1 on every failure, so a caller that steps by `length` moves past just the bad byte
    // and tries again at the next.
    length = 1;
    if (first < 0x80) return first;
    // F5 to FF start nothing: they would stand for more than U+10FFFF.
    std::size_t needed = first >= 0xF5 ? 0 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    // The length check comes before the loop reads on, so a sequence cut off at the end of the
    // text is refused, not read past.
    if (!needed || at + needed > text.size()) return -1;
    // The first byte gives its low bits and each later byte six more: E2 82 AC gives 2, then 0x82,
    // then 0x20AC, the euro sign.
    long value = first & (needed == 2 ? 0x1F : needed == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < needed; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return -1;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Refuses overlong forms (E0 80 AF would be a second spelling of "/"), surrogates and values
    // past U+10FFFF. Overlong two-byte forms are gone already, as no first byte below C2 is taken.
    if ((needed == 3 && value < 0x800) || (needed == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF))
        return -1;
    length = needed;
    return value;
}

// Characters that do not print, that print as blank or as nothing a reader can tell apart (every
// space but the plain one, fillers, variation selectors, format characters, tags, private and
// noncharacters), or that turn the text around them: written as escapes, so "5.00" and "5.00"
// with a selector after it read apart.
bool hidden(long c) {
    struct Range {
        long from, to;
    };
    static constexpr Range ranges[] = {
        {0x0000, 0x001F},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},
        {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
        {0x115F, 0x1160},   {0x1680, 0x1680},   {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x2000, 0x200F},
        {0x2028, 0x202F},   {0x205F, 0x206F},   {0x2800, 0x2800},   {0x3000, 0x3000},   {0x3164, 0x3164},
        {0xE000, 0xF8FF},   {0xFDD0, 0xFDEF},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
        {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}, {0xF0000, 0x10FFFF},
    };
    // The last two code points of each plane are noncharacters: 0x1FFFE & 0xFFFE is 0xFFFE, and so
    // it is for 0x1FFFF. The table need not list them plane by plane.
    if ((c & 0xFFFE) == 0xFFFE) return true;
    for (const Range& range : ranges)
        if (c >= range.from && c <= range.to) return true;
    return false;
}

// Fills from the last digit back, padding with zeros: 10 in two digits is "0A". Higher digits that
// do not fit are dropped, so the caller must ask for enough.
std::string hex(long value, int digits) {
    static constexpr char digitsOf[] = "0123456789ABCDEF";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = digitsOf[value & 0xF];
    return out;
}

std::string counted(std::uint64_t n, const char* one, const char* many) {
    std::string digits = std::to_string(n), grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three, but never in front: for
        // 1234567, before the digits at 1 and 4, giving "1,234,567".
        if (i && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped + " " + (n == 1 ? one : many);
}

std::string where(const PageSendShape& shape) {
    return (shape.origin.empty() ? std::string("this page ") : shape.origin) + (shape.target.empty() ? "/" : shape.target);
}

std::string fieldShown(const PageSendShape::Field& field) {
    const std::string name = PageSendShape::quoted(field.name);
    switch (field.kind) {
    // The same row of dots for every secret: parse stores no value for one, and the text gives
    // away neither its content nor its length.
    case PageSendShape::Field::Kind::secret: return name + " = \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
    case PageSendShape::Field::Kind::point: return name + " = the point the click lands on";
    case PageSendShape::Field::Kind::file:
        return name + (field.value.empty() ? " = no file" : " = the file " + PageSendShape::quoted(field.value));
    case PageSendShape::Field::Kind::plain: break;
    }
    // `value` holds just the decoded start of a long value: 5,000 bytes in all with 2,000 kept
    // reads "3,000 bytes more". The sizes come from separate places in the line, so the comparison
    // keeps the unsigned subtraction from wrapping when the start is the longer.
    if (field.longBytes)
        return name + " = " + PageSendShape::quoted(field.value) + " and " +
               counted(field.longBytes > field.value.size() ? field.longBytes - field.value.size() : 0, "byte more", "bytes more") +
               ", too long to show (the approval binds them all)";
    return name + " = " + PageSendShape::quoted(field.value);
}

// A script's body of text that is no form is one field with no name: it is told as its text.
bool bareText(const PageSendShape& shape) {
    return shape.encoding == "body" && shape.count == 1u && shape.fields.size() == 1 && shape.fields[0].name.empty() &&
           shape.fields[0].kind == PageSendShape::Field::Kind::plain;
}

std::string fieldsOf(const PageSendShape& shape, std::size_t atMost) {
    // No count and a count of zero are different facts: the first means the fields are unknown,
    // the second that there are none.
    if (!shape.count) return "a script's send, whose fields are not read";
    if (*shape.count == 0) return "no fields";
    // fieldShown gives a nameless field as two quote marks, " = " and the text; the substr drops
    // those five characters. Changing the separator in fieldShown means changing the 3 here.
    if (bareText(shape)) return "the text " + fieldShown(shape.fields[0]).substr(PageSendShape::quoted("").size() + 3);
    std::string out = *shape.count == 1 ? "the field " : "the fields ";
    const std::size_t listed = std::min<std::size_t>(shape.fields.size(), atMost);
    for (std::size_t i = 0; i < listed; ++i) out += (i ? ", " : "") + fieldShown(shape.fields[i]);
    // Covers both the fields past `atMost` and those the line had no room for: a count of 12 with
    // 8 listed ends in "and 4 more fields".
    if (*shape.count > listed) out += (listed ? " and " : "") + counted(*shape.count - listed, "more field", "more fields");
    return out;
}

std::string encodingWords(const std::string& encoding) {
    if (encoding == "text") return " as plain text, each field a line of its own";
    if (encoding == "multipart") return " as multipart form data";
    if (encoding == "json") return " as JSON";
    if (encoding == "body") return " as text";
    return "";
}

}  // namespace

// `atMost` counts code points, not bytes, so the cut never falls inside a character; a byte that
// is not valid UTF-8 counts as one. The ellipsis goes inside the closing quote.
std::string PageSendShape::quoted(std::string_view text, std::size_t atMost) {
    std::string out = "\"";
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (characters++ >= atMost) {
            out += "\u2026";
            break;
        }
        std::size_t length = 1;
        const long c = codePoint(text, at, length);
        if (c < 0) out += "\\x" + hex(static_cast<unsigned char>(text[at]), 2);
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == '"' || c == '\\') out += std::string("\\") + static_cast<char>(c);
        else if (hidden(c)) out += "\\u{" + hex(c, c > 0xFFFFF ? 6 : c > 0xFFFF ? 5 : 4) + "}";
        else out.append(text.substr(at, length));
        at += length;
    }
    return out + "\"";
}

std::optional<PageSendShape> PageSendShape::parse(std::string_view line) {
    // The C functions need a terminating NUL, which a string_view does not promise.
    const std::string whole(line);
    // Must come before the split is indexed: it vouches for the ten parts, so parts[0] to parts[9]
    // exist.
    if (!morvaneSendIsLine(whole.c_str())) return std::nullopt;
    const auto parts = split(line, '\t');
    PageSendShape shape;
    shape.line_ = whole;
    shape.method = std::string(parts[0]);
    shape.origin = std::string(parts[1]);
    shape.target = std::string(parts[2]);
    shape.words = decoded(parts[8]);
    shape.whole = !parts[9].starts_with("cut");
    if (const std::size_t mark = parts[9].find('>'); mark != std::string_view::npos)
        shape.redirectedTo = std::string(parts[9].substr(mark + 1));
    shape.again = morvaneSendIsAgain(whole.c_str());
    // The operation is looked for only ahead of the ">", so braces in a redirect's address are not
    // taken for one.
    const std::string_view beforeRedirect = parts[9].substr(0, parts[9].find('>'));
    if (const std::size_t open = beforeRedirect.find('{'); open != std::string_view::npos)
        if (const std::size_t close = beforeRedirect.find('}', open); close != std::string_view::npos)
            shape.operation = decoded(beforeRedirect.substr(open + 1, close - open - 1));
    // These two early returns leave `count` unset, the first with no encoding and the second with
    // one. described and differs tell the two cases apart by just that.
    if (parts[3] == "*") return shape;
    if (parts[4] == "?") {
        shape.encoding = std::string(parts[3]);
        return shape;
    }
    std::uint64_t count = 0;
    const auto [end, error] = std::from_chars(parts[4].data(), parts[4].data() + parts[4].size(), count);
    // The whole part must be a number: "12x" stops at the "x" and an empty part is an error, and
    // either makes the line unreadable instead of giving a wrong count.
    if (error != std::errc() || end != parts[4].data() + parts[4].size()) return std::nullopt;
    shape.encoding = std::string(parts[3]);
    shape.count = count;
    shape.names_ = std::string(parts[5]);
    shape.values_ = std::string(parts[6]);
    if (!parts[7].empty())
        for (const auto entry : split(parts[7], '&')) {
            // Holds the list to the stated count and to the shared limit, so a line with more
            // entries than it claims cannot add fields to what is told.
            if (shape.fields.size() >= std::min<std::uint64_t>(count, MORVANE_SEND_SHOWN_AT_MOST)) break;
            const std::size_t equals = entry.find('=');
            Field field{decoded(entry.substr(0, equals)), "", Field::Kind::plain};
            const std::string_view value = equals == std::string_view::npos ? std::string_view() : entry.substr(equals + 1);
            // The marks are tested before decoding: a "*" typed into a field arrives as "%2A" and
            // stays a plain value, while a bare "*" marks a secret. Decoding first would confuse
            // the two. What follows a secret's mark is not kept.
            if (value.starts_with('*')) field.kind = Field::Kind::secret;
            else if (value == "@") field.kind = Field::Kind::point;
            else if (value.starts_with('!')) field = {field.name, decoded(value.substr(1)), Field::Kind::file};
            else if (const std::size_t mark = value.find('~', 1); value.starts_with('~') && mark != std::string_view::npos) {
                // Reads the length between the two tildes: "~5000~abc" gives longBytes 5000 and
                // the start "abc". A length that is empty or not all digits refuses the whole
                // line.
                const auto [last, error] = std::from_chars(value.data() + 1, value.data() + mark, field.longBytes);
                if (error != std::errc() || last != value.data() + mark) return std::nullopt;
                field.value = decoded(value.substr(mark + 1));
            } else field.value = decoded(value);
            shape.fields.push_back(std::move(field));
        }
    return shape;
}

bool PageSendShape::within(const PageSendShape& shown) const {
    // The direction matters: this shape is the send, `shown` the card. The raw lines are compared,
    // since they bind, through their digests, fields and secrets that the decoded list leaves out.
    return morvaneSendShown(line_.c_str(), shown.line_.c_str());
}

std::string PageSendShape::anyValues(const std::string& line) {
    // The returned string belongs to the caller, so it is copied before g_free; a NULL becomes an
    // empty string.
    char* any = morvaneSendAnyValues(line.c_str());
    std::string out = any ? any : "";
    g_free(any);
    return out;
}

std::string PageSendShape::described(std::size_t fieldsAtMost) const {
    std::string out;
    if (method == "SOCKET") {
        out = "a message over its WebSocket to " + where(*this);
    } else {
        out = "a " + method + " to " + where(*this);
        // Returns at once, as its own words already say that no approval lets it go; the notes on
        // a cut, a second send or a redirect are not added.
        if (!count && !encoding.empty()) {
            return out + encodingWords(encoding) +
                   ", a form whose fields Morvane could not tell, as the page changed them after the browser took "
                   "them, so no approval lets it go";
        } else if (!count) {
            out += " from a script (its fields are not read)";
        } else {
            // A bare text is introduced as "the text" by fieldsOf, so "as text" here would say it
            // twice.
            if (!bareText(*this)) out += encodingWords(encoding);
            if (!operation.empty()) out += ", the operation " + quoted(operation);
            if (!words.empty()) out += ", sent by " + quoted(words);
            out += ", with " + fieldsOf(*this, fieldsAtMost);
            // In plain text a line break ends a field: the site reads what follows as one more.
            if (encoding == "text" && std::any_of(fields.begin(), fields.end(), [](const Field& field) {
                    return field.kind == Field::Kind::plain &&
                           (field.value.find_first_of("\r\n") != std::string::npos ||
                            field.name.find_first_of("\r\n") != std::string::npos);
                }))
                out += " (a line break in a value starts a line of its own, which the site reads as another field)";
        }
    }
    if (!whole) out += ", more than a card can show whole, so no approval lets it go";
    if (again) out += ", which would be a second one: a send like it already went on the user's approval";
    if (!redirectedTo.empty())
        out += "; the site sent it on to " + redirectedTo + ", and Morvane stopped it there: nothing of it went there";
    return out;
}

// Hides a plain field when any of the cards showed a field of the same name as a secret, so a
// value read as plain in one send is not spelled out. Only the copy's field list changes: its raw
// line and digests stay, so within answers as it did before.
PageSendShape PageSendShape::maskedBy(const std::vector<PageSendShape>& cards) const {
    PageSendShape out = *this;
    for (Field& field : out.fields) {
        if (field.kind != Field::Kind::plain) continue;
        for (const auto& card : cards)
            if (std::any_of(card.fields.begin(), card.fields.end(), [&](const Field& shown) {
                    return shown.kind == Field::Kind::secret && shown.name == field.name;
                })) {
                field = {field.name, "", Field::Kind::secret};
                break;
            }
    }
    return out;
}

// Gives nothing when at least one card approved the send, otherwise the reasons joined by "; ".
// The rule is asked first, and the comparisons after it only explain its refusal.
std::optional<std::string> PageSendShape::differs(const PageSendShape& sent, const std::vector<PageSendShape>& shown) {
    if (std::any_of(shown.begin(), shown.end(), [&](const PageSendShape& one) { return sent.within(one); }))
        return std::nullopt;
    if (!sent.count && !sent.encoding.empty()) return "Morvane could not tell what it sends, so no approval lets it go";
    if (!sent.whole) return "it is more than a card can show whole, so no approval lets it go";
    // Must stay ahead of the search below, whose last resort is shown.front().
    if (shown.empty()) return "the card showed no send";
    // The closest: the same address if there is one, else the same method.
    const auto find = [&](auto&& like) -> const PageSendShape* {
        for (const auto& one : shown)
            if (like(one)) return &one;
        return nullptr;
    };
    const PageSendShape* closest = find([&](const PageSendShape& one) {
        return one.method == sent.method && one.origin == sent.origin && one.target == sent.target;
    });
    if (!closest) closest = find([&](const PageSendShape& one) { return one.method == sent.method; });
    if (!closest) closest = &shown.front();
    const PageSendShape& card = *closest;
    std::vector<std::string> parts;
    if (!card.whole) parts.push_back("the card could not show its send whole, so it approved none");
    if (card.method != sent.method) parts.push_back("it is a " + sent.method + ", where the card showed a " + card.method);
    if (card.origin != sent.origin || card.target != sent.target)
        parts.push_back("it goes to " + where(sent) + ", where the card showed " + where(card));
    if (!sent.count && card.count) {
        parts.push_back("it is a script's send, whose fields are not read, where the card showed a form with " + fieldsOf(card, 8));
    } else if (sent.count && !card.count) {
        parts.push_back("it is a form with " + fieldsOf(sent, 8) + ", where the card showed a script's send");
    } else if (sent.count && card.count) {
        if (sent.encoding != card.encoding)
            parts.push_back("it is sent" + (encodingWords(sent.encoding).empty() ? std::string(" as a form") : encodingWords(sent.encoding)) +
                            ", where the card showed a form sent" +
                            (encodingWords(card.encoding).empty() ? std::string(" as a form") : encodingWords(card.encoding)));
        // Digests are compared, not the listed fields, so a difference in a field the line had no
        // room for is still noticed. Values are looked at only when the names agree in order,
        // which lets the loop below pair fields by position.
        if (sent.names_ != card.names_) {
            parts.push_back("it has " + fieldsOf(sent, 8) + ", where the card showed " + fieldsOf(card, 8));
        } else if (sent.values_ != card.values_ && card.values_ != MORVANE_SEND_ANY_VALUES) {
            // The first field shown with another value says what changed.
            std::string change = "its values are not those the card showed";
            for (std::size_t i = 0; i < std::min(sent.fields.size(), card.fields.size()); ++i) {
                const Field& a = sent.fields[i];
                const Field& b = card.fields[i];
                if (a == b && a.kind != Field::Kind::secret) continue;
                // A secret on either side is passed over, so its value is never put in the
                // sentence. If nothing else listed differs, the general wording set above stands.
                // For a plain field, "50.00" sent against "5.00" shown names the field and both
                // values.
                if (a.kind == Field::Kind::secret || b.kind == Field::Kind::secret) continue;
                change = "its field " + quoted(a.name) + " is " + quoted(a.value) + ", where the card showed " + quoted(b.value);
                break;
            }
            parts.push_back(change);
        }
    }
    // The rule refused, yet no comparison above found a reason; the caller still gets a sentence,
    // not an empty string.
    if (parts.empty()) parts.push_back("it is not what the card showed");
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "; " : "") + parts[i];
    return out;
}

std::string PageSendShape::cardReading(const std::vector<PageSendShape>& shown, bool heldSends) {
    if (shown.empty()) return "Morvane found no form on this page that posts and no send it held.";
    std::string out = heldSends ? "What the page tried to send, as Morvane read it: "
                                : "The forms on this page, as Morvane reads them: ";
    for (std::size_t i = 0; i < shown.size(); ++i) out += (i ? "; " : "") + shown[i].described();
    out += ".";
    // What the approval lets go is said beside the card's reading; here, only what the reading
    // cannot show.
    bool unread = false, cut = false;
    // A cut send counts as cut alone, even if its fields are also unread, since the sentence about
    // cut forms is the stricter one. With flags, each closing sentence appears at most once
    // however many sends call for it.
    for (const auto& one : shown) {
        if (!one.whole) cut = true;
        else if (one.method == "SOCKET" || !one.count) unread = true;
    }
    if (unread) out += " What a script or a socket sends is not read, so the card cannot show what it carries.";
    if (cut) out += " A form Morvane cannot show whole goes on no approval: only the user can send it, from the page.";
    return out;
}

}  // namespace morvane
