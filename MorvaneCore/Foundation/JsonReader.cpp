#include "MorvaneCore/Foundation/JsonReader.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <locale.h>

#include "MorvaneCore/Foundation/JsonEscape.h"

namespace morvane {

namespace JsonReason {
std::string nestsDeeper(std::size_t levels) { return "the text nests deeper than " + std::to_string(levels) + " levels"; }
std::string missingKey(std::string_view key) { return "missing key \"" + std::string(key) + "\""; }
std::string unreadableValue(std::string_view key) { return "unreadable value for key \"" + std::string(key) + "\""; }
std::string unreadableDate(std::string_view key) { return "unreadable date for key \"" + std::string(key) + "\""; }
}  // namespace JsonReason

namespace {

void appendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

JsonReader::JsonReader(std::string_view text, std::size_t maxNesting)
    : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), limit_(maxNesting), levels_(maxNesting) {}

void JsonReader::syntax() { throw JsonSyntaxError(std::string(JsonReason::notJSON)); }

void JsonReader::tooDeep() const { throw JsonDecodingError(JsonReason::nestsDeeper(levels_)); }

JsonReader::NestingFromHere::NestingFromHere(JsonReader& reader, std::size_t levels)
    : reader_(reader), limit_(reader.limit_), levels_(reader.levels_) {
    reader.limit_ = reader.depth_ + levels < reader.depth_ ? unlimited : reader.depth_ + levels;
    reader.levels_ = levels;
}

JsonReader::NestingFromHere::~NestingFromHere() {
    reader_.limit_ = limit_;
    reader_.levels_ = levels_;
}

std::string JsonReader::string() {
    std::string scratch;
    const std::string_view view = stringView(scratch);
    if (view.data() == scratch.data()) return scratch;
    return std::string(view);
}

bool JsonReader::boolean() {
    space();
    if (p_ < end_ && *p_ == 't') {
        literal("true");
        return true;
    }
    literal("false");
    return false;
}

std::string_view JsonReader::number() {
    space();
    const char* start = p_;
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ < end_ && *p_ == '0') ++p_;
    else if (!digits()) syntax();
    const bool longWhole = p_ - start > 308;
    if (p_ < end_ && *p_ == '.') {
        ++p_;
        if (!digits()) syntax();
    }
    bool exponent = false;
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        exponent = true;
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (!digits()) syntax();
    }
    // Only a long whole part or an exponent can leave a double's range, which the parser refuses.
    if ((exponent || longWhole) && !finite(start)) syntax();
    return {start, static_cast<std::size_t>(p_ - start)};
}

bool JsonReader::finite(const char* start) const {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const std::string n(start, p_);
    return std::isfinite(strtod_l(n.c_str(), nullptr, c));
}

void JsonReader::literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) syntax();
    p_ += word.size();
}

bool JsonReader::digits() {
    const char* start = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ != start;
}

unsigned JsonReader::hex4() {
    if (end_ - p_ < 4) syntax();
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *p_++;
        v <<= 4;
        if (c >= '0' && c <= '9') v |= unsigned(c - '0');
        else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
        else syntax();
    }
    return v;
}

// One well-formed UTF-8 sequence at p_, its first byte 0x80 or more (RFC 3629: no overlong
// forms, no surrogates, at most U+10FFFF).
void JsonReader::utf8Sequence() {
    const auto b0 = static_cast<unsigned char>(*p_);
    int length;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        syntax();
    }
    if (end_ - p_ < length) syntax();
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(p_[i]);
        if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) syntax();
    }
    p_ += length;
}

// From after the opening quote to after the closing one; the end of the text between them.
// Once an escape is met, the whole text goes into `out`, when given.
const char* JsonReader::scanString(std::string* out, bool& escaped) {
    const char* start = p_;
    escaped = false;
    while (true) {
        const char* run = jsonPlainEnd(p_, end_);
        if (escaped && out) out->append(p_, run);
        p_ = run;
        if (p_ == end_) syntax();
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') break;
        if (c < 0x20) syntax();
        if (c == '\\') {
            if (!escaped && out) out->assign(start, p_);
            escaped = true;
            ++p_;
            if (p_ == end_) syntax();
            const char e = *p_++;
            char plain;
            switch (e) {
                case '"': plain = '"'; break;
                case '\\': plain = '\\'; break;
                case '/': plain = '/'; break;
                case 'b': plain = '\b'; break;
                case 'f': plain = '\f'; break;
                case 'n': plain = '\n'; break;
                case 'r': plain = '\r'; break;
                case 't': plain = '\t'; break;
                case 'u': {
                    char32_t code = hex4();
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') syntax();
                        p_ += 2;
                        const unsigned low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF) syntax();
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        syntax();
                    }
                    if (out) appendUTF8(*out, code);
                    continue;
                }
                default: syntax();
            }
            if (out) *out += plain;
            continue;
        }
        const char* before = p_;
        if (c < 0x80) ++p_;
        else utf8Sequence();
        if (escaped && out) out->append(before, p_);
    }
    const char* last = p_;
    ++p_;
    return last;
}

std::string_view JsonReader::escapedView(std::string& scratch) {
    const char* start = p_;
    bool escaped = false;
    const char* last = scanString(&scratch, escaped);
    if (escaped) return scratch;
    return {start, static_cast<std::size_t>(last - start)};
}

void JsonReader::scalar() {
    switch (kind()) {
        case Kind::string: {
            ++p_;
            bool escaped = false;
            scanString(nullptr, escaped);
            break;
        }
        case Kind::number: number(); break;
        case Kind::boolean: boolean(); break;
        case Kind::null: literal("null"); break;
        default: syntax();
    }
}

void JsonReader::memberName() {
    space();
    if (p_ == end_ || *p_ != '"') syntax();
    ++p_;
    bool escaped = false;
    scanString(nullptr, escaped);
    expect(':');
}

// Without recursion, so that only the limit bounds how deep a skipped value nests.
std::string_view JsonReader::skip() {
    space();
    const char* start = p_;
    open_.clear();
    while (true) {
        space();
        if (p_ == end_) syntax();
        const char c = *p_;
        if (c == '{' || c == '[') {
            if (depth_ + open_.size() >= limit_) tooDeep();
            ++p_;
            space();
            if (p_ < end_ && *p_ == (c == '{' ? '}' : ']')) {
                ++p_;
            } else {
                open_.push_back(c);
                if (c == '{') memberName();
                continue;
            }
        } else {
            scalar();
        }
        // After a value: a comma and the next, or the closing of containers.
        while (true) {
            if (open_.empty()) return {start, static_cast<std::size_t>(p_ - start)};
            space();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                if (open_.back() == '{') memberName();
                break;
            }
            expect(open_.back() == '{' ? '}' : ']');
            open_.pop_back();
        }
    }
}

std::string_view JsonReader::delimit() {
    space();
    const char* start = p_;
    const auto text = [&] { return std::string_view(start, static_cast<std::size_t>(p_ - start)); };
    std::size_t depth = 0;
    while (p_ < end_) {
        const char c = *p_;
        if (c == '"') {
            ++p_;
            while (true) {
                const void* quote = std::memchr(p_, '"', static_cast<std::size_t>(end_ - p_));
                if (!quote) syntax();
                const char* close = static_cast<const char*>(quote);
                const char* escapes = close;
                while (escapes > p_ && escapes[-1] == '\\') --escapes;
                p_ = close + 1;
                if ((close - escapes) % 2 == 0) break;  // not escaped
            }
            if (depth == 0) return text();
        } else if (c == '{' || c == '[') {
            ++depth;
            ++p_;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return text();  // closes the container around a scalar
            ++p_;
            if (--depth == 0) return text();
        } else if (depth == 0 && (c == ',' || isSpace(c))) {
            return text();
        } else {
            ++p_;
        }
    }
    if (depth != 0) syntax();
    return text();
}

std::string_view JsonReader::rest() {
    space();
    return {p_, static_cast<std::size_t>(end_ - p_)};
}

void JsonReader::finish() {
    space();
    if (p_ != end_) syntax();
}

}  // namespace morvane
