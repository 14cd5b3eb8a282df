/*
 * Reads strict JSON text into JSONValue trees, writes them back as compact text, looks members up
 * and converts to and from nlohmann JSON. Parsing is a recursive descent whose steps share one
 * byte position and one error message; a step returns false on failure, and the callers pass that
 * up unchanged. Writing is a second recursion in which a lenient flag decides whether broken text
 * and non-finite numbers stop it or are replaced. Lookups hand out plain pointers into the tree,
 * so a result is usable only while the value it came from exists and that part of it is unchanged.
 */
#include "MorvaneKit/Providers/JSONValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "MorvaneCore/Foundation/JsonEscape.h"

namespace morvane {

namespace {

// Deeper nesting than this is refused so that destroying or writing a value cannot exhaust
// the stack.
constexpr std::size_t maxDepth = 512;

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is broken.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    // Bytes go through unsigned char because plain char may be signed, and a lead byte such as
    // 0xC3 would then compare below 0x80.
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n;
    std::uint32_t cp;
    // The high bits of the lead byte give the length and its low bits start the code point. For C3
    // A9, n is 2 and cp is 3, and the loop below makes (3 << 6) | 0x29 = 0xE9.
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        // A continuation byte (0x80 to 0xBF) or anything from 0xF8 up cannot start a sequence.
        return 0;
    }
    // Must come before the loop, which reads as far as s[i + n - 1].
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Refuses code points written with more bytes than they need: C0 AF would decode to 0x2F,
    // which fits in one byte.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000)) return 0;
    // The bit patterns above can also produce surrogate halves and values past U+10FFFF, neither
    // of which UTF-8 allows.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// A strict reader of RFC 8259 text straight into values.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    // Reads exactly one value and accepts nothing but white space around it. A Reader serves a
    // single call, since at_ and error_ are not reset.
    std::expected<JSONValue, JSONError> read() {
        if (s_.starts_with("\xEF\xBB\xBF")) at_ = 3;  // a byte order mark
        skipSpace();
        // Text made only of white space also ends here, because it has been skipped by now.
        if (at_ == s_.size()) return fail("the text is empty");
        JSONValue v;
        if (!value(v, 0)) return std::unexpected(JSONError{error_});
        skipSpace();
        if (at_ != s_.size()) return fail("more text follows the value");
        return v;
    }

private:
    std::string_view s_;
    // Next byte to read, counted from the start of the text with a byte order mark included. It
    // never passes s_.size(); the substr calls rely on that, as substr throws for a start beyond
    // the end.
    std::size_t at_ = 0;
    std::string error_;

    std::unexpected<JSONError> fail(std::string_view what) {
        setError(what);
        return std::unexpected(JSONError{error_});
    }
    // Keeps the first message and returns false, so a caller can record the error and fail in one
    // statement. The byte reported is at_ as it stands at the call.
    bool setError(std::string_view what) {
        if (error_.empty()) error_ = fmt::format("The text is not valid JSON (byte {}): {}.", at_, what);
        return false;
    }

    void skipSpace() {
        while (at_ < s_.size()) {
            char c = s_[at_];
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
            ++at_;
        }
    }

    // substr stops at the end of the text, so a cut word such as "tru" simply compares unequal.
    bool literal(std::string_view word) {
        if (s_.substr(at_, word.size()) != word) return setError("unexpected text");
        at_ += word.size();
        return true;
    }

    // Chooses the reader from the first byte; white space must be skipped already. The depth
    // passed in counts the containers open around this value. On failure out may already have been
    // assigned, which does no harm because read() then returns only the error.
    bool value(JSONValue& out, std::size_t depth) {
        if (at_ >= s_.size()) return setError("the text ends too soon");
        switch (s_[at_]) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string text;
                if (!string(text)) return false;
                out = JSONValue(std::move(text));
                return true;
            }
            case 't': out = JSONValue(true); return literal("true");
            case 'f': out = JSONValue(false); return literal("false");
            case 'n': out = JSONValue(); return literal("null");
            default: return number(out);
        }
    }

    bool object(JSONValue& out, std::size_t depth) {
        // The outermost container has depth 1, so 512 nested ones are read and the 513th is
        // refused. Checking on entry bounds the reader's own recursion as well as the finished
        // tree.
        if (depth > maxDepth) return setError("it is nested too deeply");
        ++at_;
        JSONValue::Object members;
        skipSpace();
        // Only an empty object may close here. After a comma the loop insists on another name, so
        // {"a":1,} is refused.
        if (at_ < s_.size() && s_[at_] == '}') {
            ++at_;
            out = JSONValue(std::move(members));
            return true;
        }
        while (true) {
            skipSpace();
            if (at_ >= s_.size() || s_[at_] != '"') return setError("a member name was expected");
            std::string key;
            if (!string(key)) return false;
            skipSpace();
            if (at_ >= s_.size() || s_[at_] != ':') return setError("\":\" was expected");
            ++at_;
            skipSpace();
            JSONValue member;
            if (!value(member, depth)) return false;
            // A repeated name replaces the earlier member: {"a":1,"a":2} keeps 2.
            members.insert_or_assign(std::move(key), std::move(member));
            skipSpace();
            if (at_ >= s_.size()) return setError("the text ends inside an object");
            if (s_[at_] == ',') {
                ++at_;
                continue;
            }
            if (s_[at_] != '}') return setError("\",\" or \"}\" was expected");
            ++at_;
            out = JSONValue(std::move(members));
            return true;
        }
    }

    bool array(JSONValue& out, std::size_t depth) {
        if (depth > maxDepth) return setError("it is nested too deeply");
        ++at_;
        JSONValue::Array elements;
        skipSpace();
        if (at_ < s_.size() && s_[at_] == ']') {
            ++at_;
            out = JSONValue(std::move(elements));
            return true;
        }
        // After a comma an element has to follow. value() hands a "]" to number(), which finds no
        // digit, so [1,] is refused.
        while (true) {
            skipSpace();
            JSONValue element;
            if (!value(element, depth)) return false;
            elements.push_back(std::move(element));
            skipSpace();
            if (at_ >= s_.size()) return setError("the text ends inside an array");
            if (s_[at_] == ',') {
                ++at_;
                continue;
            }
            if (s_[at_] != ']') return setError("\",\" or \"]\" was expected");
            ++at_;
            out = JSONValue(std::move(elements));
            return true;
        }
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool hex4(std::uint32_t& out) {
        if (at_ + 4 > s_.size()) return setError("a \\u escape is cut short");
        out = 0;
        for (int k = 0; k < 4; ++k) {
            int h = hex(s_[at_ + k]);
            if (h < 0) return setError("a \\u escape has a character that is not hexadecimal");
            out = (out << 4) | static_cast<std::uint32_t>(h);
        }
        at_ += 4;
        return true;
    }

    // Writes cp as one to four bytes, the reverse of the decoding in utf8SequenceLength: 0x20AC
    // gives E2 82 AC. Surrogates would come out as broken UTF-8, so string() refuses or combines
    // them before the call.
    static void appendUTF8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // Fills out with the decoded content and leaves at_ after the closing quote. A turn of the
    // loop copies a plain run, then deals with the byte that ended it: the quote, a multi-byte
    // character, an escape or an error.
    bool string(std::string& out) {
        ++at_;  // the opening quote
        while (true) {
            // Copy a run of plain ASCII at once.
            std::size_t run = at_;
            while (run < s_.size()) {
                unsigned char c = static_cast<unsigned char>(s_[run]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++run;
            }
            out.append(s_.substr(at_, run - at_));
            at_ = run;
            if (at_ >= s_.size()) return setError("the text ends inside a string");
            unsigned char c = static_cast<unsigned char>(s_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return setError("a string holds a control character");
            if (c >= 0x80) {
                // Sequences are checked whole and copied unchanged, so a parsed string is valid
                // UTF-8, which encoded() demands later.
                std::size_t n = utf8SequenceLength(s_, at_);
                if (n == 0) return setError("a string is not UTF-8");
                out.append(s_.substr(at_, n));
                at_ += n;
                continue;
            }
            // A backslash.
            if (++at_ >= s_.size()) return setError("the text ends inside an escape");
            // Moves past the escape letter too, so that hex4() starts on the first digit.
            char e = s_[at_++];
            switch (e) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    std::uint32_t cp;
                    if (!hex4(cp)) return false;
                    // A low half is legal only directly after a high one, where the branch below
                    // consumes it.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return setError("a low surrogate stands alone");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low;
                        if (s_.substr(at_, 2) != "\\u") return setError("a high surrogate stands alone");
                        at_ += 2;
                        if (!hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return setError("a high surrogate stands alone");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUTF8(out, cp);
                    break;
                }
                default: return setError("a string has an unknown escape");
            }
        }
    }

    // Walks the JSON grammar with i and then converts exactly that span. from_chars alone would
    // also take forms JSON forbids, such as "1." or "inf". at_ stays put until success, so errors
    // name the first byte of the number.
    bool number(JSONValue& out) {
        std::size_t start = at_;
        auto digit = [&](std::size_t i) { return i < s_.size() && s_[i] >= '0' && s_[i] <= '9'; };
        std::size_t i = at_;
        if (i < s_.size() && s_[i] == '-') ++i;
        if (!digit(i)) return setError("unexpected text");
        // The decimal exponent of the first significant digit, which tells a number too large
        // to hold from one too small (only zeros leave it unset, and zero always reads).
        std::optional<std::int64_t> lead;
        // A leading zero stands alone: 012 reads as 0 and leaves "12" behind, which the caller
        // then refuses.
        if (s_[i] == '0') {
            ++i;
        } else {
            std::size_t first = i;
            while (digit(i)) ++i;
            // The first digit is not zero here, so 123 gives 2, as in 1.23 times 10^2.
            lead = static_cast<std::int64_t>(i - first) - 1;
        }
        if (i < s_.size() && s_[i] == '.') {
            ++i;
            if (!digit(i)) return setError("a number has no digits after its point");
            std::size_t first = i;
            while (digit(i)) {
                // Applies only when the whole part was zero. In 0.005 the 5 sits at offset 2,
                // which gives -3.
                if (!lead && s_[i] != '0') lead = -static_cast<std::int64_t>(i - first) - 1;
                ++i;
            }
        }
        std::int64_t exponent = 0;
        if (i < s_.size() && (s_[i] == 'e' || s_[i] == 'E')) {
            ++i;
            bool negative = false;
            if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) negative = s_[i++] == '-';
            if (!digit(i)) return setError("a number has no digits in its exponent");
            // Saturates far beyond any double's range, where only the sign still matters.
            for (; digit(i); ++i) exponent = std::min<std::int64_t>(exponent * 10 + (s_[i] - '0'), 1'000'000'000);
            if (negative) exponent = -exponent;
        }
        double d = 0;
        auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + i, d);
        // The same code reports overflow and underflow and leaves d unchanged, so lead plus the
        // written exponent has to tell them apart. 1e400 gives 0 + 400 and is refused; 0.001e-400
        // gives -3 - 400 and becomes zero.
        if (ec == std::errc::result_out_of_range) {
            // Too small to hold is zero; too large cannot be held at all.
            if (lead && *lead + exponent >= 0) return setError("a number is too large");
            d = s_[start] == '-' ? -0.0 : 0.0;
        } else if (ec != std::errc() || end != s_.data() + i) {
            return setError("a number cannot be read");
        }
        at_ = i;
        out = JSONValue(d);
        return true;
    }
};

// Returns false at the first broken sequence unless `lenient`, which writes U+FFFD for it.
bool appendEscaped(std::string& out, std::string_view s, bool lenient) {
    out.push_back('"');
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            std::size_t n = utf8SequenceLength(s, i);
            if (n == 0) {
                if (!lenient) return false;
                out += "\xEF\xBF\xBD";
                // Steps over a single byte, so a good character right after a broken one is still
                // found. A cut E2 82 therefore becomes two U+FFFD.
                ++i;
                continue;
            }
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        if (needsJsonEscape(c))
            appendJsonEscape(out, c);
        else
            out.push_back(static_cast<char>(c));
        ++i;
    }
    out.push_back('"');
    return true;
}

// JSON has no spelling for NaN or infinity, so they fail or, when lenient, turn into null. A false
// result leaves out untouched.
bool appendNumber(std::string& out, double d, bool lenient) {
    if (!std::isfinite(d)) {
        if (!lenient) return false;
        out += "null";
        return true;
    }
    // Below 10^15 a whole double is exact and fits a long long, so 3.0 is written as 3. Other
    // numbers take fmt's shortest text that reads back as the same double.
    if (d == std::trunc(d) && std::fabs(d) < 1e15) {
        out += fmt::format("{}", static_cast<long long>(d));
        return true;
    }
    out += fmt::format("{}", d);
    return true;
}

// Appends v to out, recursing into containers. kind() picks the alternative that is really stored,
// so the dereferences below always find a value. A strict failure leaves a partial text in out
// that the caller must drop; lenient writing never returns false for these kinds.
bool write(std::string& out, const JSONValue& v, bool lenient) {
    switch (v.kind()) {
        case JSONValue::Kind::boolean: out += *v.boolValue() ? "true" : "false"; return true;
        case JSONValue::Kind::number: return appendNumber(out, *v.numberValue(), lenient);
        case JSONValue::Kind::string: return appendEscaped(out, *v.stringValue(), lenient);
        case JSONValue::Kind::null: out += "null"; return true;
        case JSONValue::Kind::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& e : *v.arrayValue()) {
                if (!first) out.push_back(',');
                first = false;
                if (!write(out, e, lenient)) return false;
            }
            out.push_back(']');
            return true;
        }
        case JSONValue::Kind::object: {
            out.push_back('{');
            bool first = true;
            // The map iterates in key order, which is what makes the text sorted and the same for
            // equal objects.
            for (const auto& [k, e] : *v.objectValue()) {
                if (!first) out.push_back(',');
                first = false;
                if (!appendEscaped(out, k, lenient)) return false;
                out.push_back(':');
                if (!write(out, e, lenient)) return false;
            }
            out.push_back('}');
            return true;
        }
    }
    return false;
}

// A template because nlohmann's plain and ordered JSON are different types. Into an ordered one
// the members go in sorted order, since that is how Object yields them.
template <class J>
void toNlohmann(J& j, const JSONValue& v) {
    switch (v.kind()) {
        case JSONValue::Kind::boolean: j = *v.boolValue(); return;
        case JSONValue::Kind::number: {
            double d = *v.numberValue();
            // Follows the rule of appendNumber: stored as a double, 3 would be dumped by nlohmann
            // as 3.0.
            if (d == std::trunc(d) && std::fabs(d) < 1e15)
                j = static_cast<std::int64_t>(d);
            else
                j = d;
            return;
        }
        case JSONValue::Kind::string: j = *v.stringValue(); return;
        case JSONValue::Kind::null: j = nullptr; return;
        case JSONValue::Kind::array: {
            j = J::array();
            for (const auto& e : *v.arrayValue()) {
                J item;
                toNlohmann(item, e);
                j.push_back(std::move(item));
            }
            return;
        }
        case JSONValue::Kind::object: {
            j = J::object();
            for (const auto& [k, e] : *v.objectValue()) {
                J item;
                toNlohmann(item, e);
                j[k] = std::move(item);
            }
            return;
        }
    }
}

// Integers and floats alike become a double, the only number a JSONValue holds, so an integer
// beyond 2^53 may be rounded to a neighbour.
template <class J>
JSONValue fromNlohmann(const J& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: return JSONValue(j.template get<bool>());
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return JSONValue(j.template get<double>());
        case nlohmann::json::value_t::string: return JSONValue(j.template get<std::string>());
        case nlohmann::json::value_t::array: {
            JSONValue::Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(fromNlohmann(e));
            return JSONValue(std::move(a));
        }
        case nlohmann::json::value_t::object: {
            JSONValue::Object o;
            for (auto it = j.begin(); it != j.end(); ++it) o[it.key()] = fromNlohmann(it.value());
            return JSONValue(std::move(o));
        }
        // Null lands here, and so do nlohmann's binary and discarded values, which have no
        // counterpart.
        default: return JSONValue();
    }
}

}  // namespace

// Copies the whole subtree, so the result outlives the value it was found in, unlike the reference
// itself.
std::optional<JSONValue> JSONRef::value() const {
    if (!value_) return std::nullopt;
    return *value_;
}
// An empty reference answers with another empty one, which is what lets a chain run through a
// missing member.
JSONRef JSONRef::operator[](std::string_view key) const { return value_ ? (*value_)[key] : JSONRef(); }
JSONRef JSONRef::element(std::size_t index) const { return value_ ? value_->element(index) : JSONRef(); }
std::optional<bool> JSONRef::boolValue() const { return value_ ? value_->boolValue() : std::nullopt; }
std::optional<double> JSONRef::numberValue() const { return value_ ? value_->numberValue() : std::nullopt; }
// The bounds are tested after the fraction is cut: with max 10, 10.7 gives 10 and 11.0 gives
// nothing. The range test comes before the cast because converting an out-of-range double to an
// integer is undefined.
std::optional<std::int64_t> JSONRef::integerValue(std::int64_t min, std::int64_t max) const {
    // Beyond 2^53 a double skips whole numbers, and the bound itself may not convert back.
    constexpr std::int64_t exact = std::int64_t(1) << 53;
    auto d = numberValue();
    if (!d || !std::isfinite(*d)) return std::nullopt;
    double whole = std::trunc(*d);
    if (whole < static_cast<double>(std::max(min, -exact)) || whole > static_cast<double>(std::min(max, exact)))
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}
// Points into the referenced value without copying; null means missing or not a string.
const std::string* JSONRef::stringValue() const { return value_ ? value_->stringValue() : nullptr; }
// True only for a null that is present; a missing member gives false.
bool JSONRef::isNull() const { return value_ && value_->isNull(); }

JSONValue JSONValue::object(std::initializer_list<std::pair<std::string, JSONValue>> members) {
    Object o;
    // The elements of an initializer list are const, so they are copied rather than moved.
    for (const auto& [k, v] : members) o.insert_or_assign(k, v);
    return JSONValue(std::move(o));
}

// The text need only last for this call, since the strings in the result are copies.
std::expected<JSONValue, JSONError> JSONValue::parse(std::string_view text) { return Reader(text).read(); }

std::expected<std::string, JSONError> JSONValue::encoded() const {
    std::string out;
    // Strict mode; whatever was written before the failure is dropped with out.
    if (!write(out, *this, false))
        return std::unexpected(JSONError{"The value cannot be written as JSON: it holds text that is not UTF-8 or a number that is not finite."});
    return out;
}

std::string JSONValue::compactText() const {
    std::string out;
    write(out, *this, true);
    return out;
}

// Adds to the end of out and keeps what is already there.
void JSONValue::appendCompactText(std::string& out) const { write(out, *this, true); }

// No conversion between kinds: a value made from 1 holds a number and gives nothing here.
std::optional<bool> JSONValue::boolValue() const {
    if (auto* b = std::get_if<bool>(&storage_)) return *b;
    return std::nullopt;
}

std::optional<double> JSONValue::numberValue() const {
    if (auto* d = std::get_if<double>(&storage_)) return *d;
    return std::nullopt;
}

JSONRef JSONValue::operator[](std::string_view key) const {
    auto* o = objectValue();
    if (!o) return JSONRef();
    // The map's std::less<> comparator lets find take the string_view without building a
    // std::string.
    auto it = o->find(key);
    return it == o->end() ? JSONRef() : JSONRef(&it->second);
}

JSONRef JSONValue::element(std::size_t index) const {
    auto* a = arrayValue();
    if (!a || index >= a->size()) return JSONRef();
    return JSONRef(&(*a)[index]);
}

// Whatever a non-object held before is discarded. The value parameter is a separate object, so
// v.set("a", v) on an array nests a copy of the old array.
void JSONValue::set(std::string key, JSONValue value) {
    if (!isObject()) storage_ = Object{};
    std::get<Object>(storage_).insert_or_assign(std::move(key), std::move(value));
}

// Growing the vector can move its elements, so references and pointers obtained earlier from this
// array may no longer be valid.
void JSONValue::push(JSONValue value) {
    if (!isArray()) storage_ = Array{};
    std::get<Array>(storage_).push_back(std::move(value));
}

std::ostream& operator<<(std::ostream& out, const JSONValue& value) { return out << value.compactText(); }

// nlohmann finds these four functions by argument-dependent lookup, so they must stay in the
// namespace of JSONValue.
void to_json(nlohmann::json& j, const JSONValue& value) { toNlohmann(j, value); }
void from_json(const nlohmann::json& j, JSONValue& value) { value = fromNlohmann(j); }
void to_json(nlohmann::ordered_json& j, const JSONValue& value) { toNlohmann(j, value); }
void from_json(const nlohmann::ordered_json& j, JSONValue& value) { value = fromNlohmann(j); }

}  // namespace morvane
