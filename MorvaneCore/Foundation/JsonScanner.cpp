#include "MorvaneCore/Foundation/JsonScanner.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <locale.h>

namespace morvane::JsonScanner {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends `code` as UTF-8.
void appendUTF8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | code >> 18);
        out += char(0x80 | (code >> 12 & 0x3F));
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : s_(text) {}

    std::size_t at = 0;

    void skipSpace() {
        while (at < s_.size() && isSpace(s_[at])) ++at;
    }
    bool atEnd() const { return at >= s_.size(); }
    char peek() const { return at < s_.size() ? s_[at] : '\0'; }

    // One well-formed UTF-8 sequence starting at `at`, which holds a byte of 0x80 or more.
    bool utf8() {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s_[i]); };
        const unsigned char lead = byte(at);
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        else return false;
        if (at + length > s_.size()) return false;
        if (byte(at + 1) < low || byte(at + 1) > high) return false;
        for (std::size_t i = 2; i < length; ++i)
            if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return false;
        at += length;
        return true;
    }

    // Four hex digits after "\u"; the code unit.
    std::optional<std::uint32_t> hex4() {
        if (at + 4 > s_.size()) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            int digit = hexValue(s_[at + i]);
            if (digit < 0) return std::nullopt;
            value = value << 4 | std::uint32_t(digit);
        }
        at += 4;
        return value;
    }

    // A string literal at `at`; its decoded text into `out` when given.
    bool string(std::string* out) {
        if (peek() != '"') return false;
        ++at;
        while (true) {
            const std::size_t run = at;
            // The common bytes, in one pass.
            while (at < s_.size()) {
                const unsigned char c = static_cast<unsigned char>(s_[at]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++at;
            }
            if (out) out->append(s_.data() + run, at - run);
            if (atEnd()) return false;
            const unsigned char c = static_cast<unsigned char>(s_[at]);
            if (c == '"') {
                ++at;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const std::size_t start = at;
                if (!utf8()) return false;
                if (out) out->append(s_.data() + start, at - start);
                continue;
            }
            ++at;  // the backslash
            if (atEnd()) return false;
            const char escape = s_[at++];
            switch (escape) {
            case '"': if (out) *out += '"'; break;
            case '\\': if (out) *out += '\\'; break;
            case '/': if (out) *out += '/'; break;
            case 'b': if (out) *out += '\b'; break;
            case 'f': if (out) *out += '\f'; break;
            case 'n': if (out) *out += '\n'; break;
            case 'r': if (out) *out += '\r'; break;
            case 't': if (out) *out += '\t'; break;
            case 'u': {
                auto unit = hex4();
                if (!unit) return false;
                std::uint32_t code = *unit;
                if (code >= 0xDC00 && code <= 0xDFFF) return false;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    if (at + 2 > s_.size() || s_[at] != '\\' || s_[at + 1] != 'u') return false;
                    at += 2;
                    auto second = hex4();
                    if (!second || *second < 0xDC00 || *second > 0xDFFF) return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (*second - 0xDC00);
                }
                if (out) appendUTF8(*out, code);
                break;
            }
            default: return false;
            }
        }
    }

    bool number() {
        const std::size_t start = at;
        if (peek() == '-') ++at;
        if (peek() == '0') {
            ++at;
        } else if (isDigit(peek())) {
            while (isDigit(peek())) ++at;
        } else {
            return false;
        }
        const bool longWhole = at - start > 308;
        if (peek() == '.') {
            ++at;
            if (!isDigit(peek())) return false;
            while (isDigit(peek())) ++at;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at;
            if (peek() == '+' || peek() == '-') ++at;
            if (!isDigit(peek())) return false;
            while (isDigit(peek())) ++at;
            return finite(start);
        }
        return !longWhole || finite(start);
    }

    // The parser refuses a number past the range of a double.
    bool finite(std::size_t start) const {
        static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        const std::string n(s_.substr(start, at - start));
        return std::isfinite(strtod_l(n.c_str(), nullptr, c));
    }

    bool word(std::string_view w) {
        if (s_.substr(at, w.size()) != w) return false;
        at += w.size();
        return true;
    }

    // One value at `at` (after any space), nested ones included, without recursion.
    bool value() {
        std::vector<char> open;  // '{' or '[' for each container entered
        while (true) {
            skipSpace();
            const char c = peek();
            if (c == '{' || c == '[') {
                ++at;
                skipSpace();
                if (peek() == (c == '{' ? '}' : ']')) {
                    ++at;
                } else {
                    open.push_back(c);
                    if (c == '{' && !memberName()) return false;
                    continue;
                }
            } else if (c == '"') {
                if (!string(nullptr)) return false;
            } else if (c == 't') {
                if (!word("true")) return false;
            } else if (c == 'f') {
                if (!word("false")) return false;
            } else if (c == 'n') {
                if (!word("null")) return false;
            } else if (!number()) {
                return false;
            }
            // After a value: a comma and the next, or the closing of containers.
            while (true) {
                if (open.empty()) return true;
                skipSpace();
                const char close = open.back() == '{' ? '}' : ']';
                if (peek() == ',') {
                    ++at;
                    if (open.back() == '{' && !memberName()) return false;
                    break;
                }
                if (peek() != close) return false;
                ++at;
                open.pop_back();
            }
        }
    }

    // Past one value found by its quotes and brackets alone, leaving its checking to whoever
    // reads it; false when the text ends inside it.
    bool skipValue() {
        std::size_t depth = 0;
        while (at < s_.size()) {
            const char c = s_[at];
            if (c == '"') {
                ++at;
                while (true) {
                    const void* quote = std::memchr(s_.data() + at, '"', s_.size() - at);
                    if (!quote) return false;
                    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(quote) - s_.data());
                    std::size_t escapes = end;
                    while (escapes > at && s_[escapes - 1] == '\\') --escapes;
                    at = end + 1;
                    if ((end - escapes) % 2 == 0) break;  // not escaped
                }
                if (depth == 0) return true;
            } else if (c == '{' || c == '[') {
                ++depth;
                ++at;
            } else if (c == '}' || c == ']') {
                if (depth == 0) return true;  // closes the container around a scalar
                ++at;
                if (--depth == 0) return true;
            } else if (depth == 0 && (c == ',' || isSpace(c))) {
                return true;
            } else {
                ++at;
            }
        }
        return depth == 0;
    }

    // `"name" :` inside an object.
    bool memberName(std::string* name = nullptr) {
        skipSpace();
        if (!string(name)) return false;
        skipSpace();
        if (peek() != ':') return false;
        ++at;
        return true;
    }

private:
    std::string_view s_;
};

}  // namespace

bool isValid(std::string_view text, bool allowScalar) {
    Scanner scan(text);
    scan.skipSpace();
    const char first = scan.peek();
    if (!allowScalar && first != '{' && first != '[') return false;
    if (!scan.value()) return false;
    scan.skipSpace();
    return scan.atEnd();
}

namespace {

// One whole container `text` from `open` to `close`, `part` reading each member or element
// where it starts; false when `text` is not exactly one valid container.
template <class Part>
bool container(std::string_view text, char open, char close, Part part) {
    Scanner scan(text);
    scan.skipSpace();
    if (scan.peek() != open) return false;
    ++scan.at;
    scan.skipSpace();
    if (scan.peek() == close) {
        ++scan.at;
    } else {
        while (true) {
            if (!part(scan)) return false;
            scan.skipSpace();
            if (scan.peek() == ',') {
                ++scan.at;
                continue;
            }
            if (scan.peek() != close) return false;
            ++scan.at;
            break;
        }
    }
    scan.skipSpace();
    return scan.atEnd();
}

std::optional<std::vector<std::pair<std::string, std::string_view>>> objectMembers(std::string_view text, bool checked) {
    std::vector<std::pair<std::string, std::string_view>> out;
    const bool read = container(text, '{', '}', [&](Scanner& scan) {
        std::string name;
        if (!scan.memberName(&name)) return false;
        scan.skipSpace();
        const std::size_t start = scan.at;
        if (!(checked ? scan.value() : scan.skipValue())) return false;
        out.emplace_back(std::move(name), text.substr(start, scan.at - start));
        return true;
    });
    if (!read) return std::nullopt;
    return out;
}

std::optional<std::vector<std::string_view>> arrayElements(std::string_view text, bool checked) {
    std::vector<std::string_view> out;
    const bool read = container(text, '[', ']', [&](Scanner& scan) {
        scan.skipSpace();
        const std::size_t start = scan.at;
        if (!(checked ? scan.value() : scan.skipValue())) return false;
        out.push_back(text.substr(start, scan.at - start));
        return true;
    });
    if (!read) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string_view>>> members(std::string_view text) { return objectMembers(text, true); }
std::optional<std::vector<std::string_view>> elements(std::string_view text) { return arrayElements(text, true); }
std::optional<std::vector<std::pair<std::string, std::string_view>>> memberSpans(std::string_view text) { return objectMembers(text, false); }
std::optional<std::vector<std::string_view>> elementSpans(std::string_view text) { return arrayElements(text, false); }

std::optional<std::string> decodeString(std::string_view literal) {
    Scanner scan(literal);
    std::string out;
    if (!scan.string(&out) || !scan.atEnd()) return std::nullopt;
    return out;
}

}  // namespace morvane::JsonScanner
