#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/JsonEscape.h"

namespace morvane {

// Text that is not JSON at all, as against JSON that does not hold what its reader wants.
struct JsonSyntaxError : JsonDecodingError {
    using JsonDecodingError::JsonDecodingError;
};

// What the JSON readers give as the reason a text cannot be read, in one style: lower case, no
// full stop, a key in quotes. A reader of a whole file puts them after its own sentence ("The
// sidebar document cannot be read: missing key \"id\"").
namespace JsonReason {
inline constexpr std::string_view notJSON = "the text is not JSON";
std::string nestsDeeper(std::size_t levels);
std::string missingKey(std::string_view key);
std::string unreadableValue(std::string_view key);
std::string unreadableDate(std::string_view key);
}  // namespace JsonReason

// A strict pull reader over JSON text: RFC 8259 as the JSON parser reads it (UTF-8 checked, no
// trailing commas, no leading zeros, surrogates paired, no number past a double's range, no
// byte-order mark), read once, front to back, with no tree built. A reader asks for what it
// expects where it stands; what it does not know it skips, and skipped values are checked just
// as strictly. Faults throw: JsonSyntaxError for text that is not JSON, JsonDecodingError for
// text nested deeper than the limit.
class JsonReader {
public:
    enum class Kind { object, array, string, number, boolean, null };

    // Containers read through object() and array() recurse in the caller, so they nest at most
    // `maxNesting` deep, skipped ones included; a reader that never recurses may lift it.
    static constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();
    explicit JsonReader(std::string_view text, std::size_t maxNesting = maxJsonNesting);

    // The kind of the next value, after any white space; a syntax error where none can start.
    Kind kind() {
        space();
        if (p_ == end_) syntax();
        switch (*p_) {
            case '{': return Kind::object;
            case '[': return Kind::array;
            case '"': return Kind::string;
            case 't': case 'f': return Kind::boolean;
            case 'n': return Kind::null;
            default:
                if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return Kind::number;
                syntax();
        }
    }
    // A null is consumed and reported; anything else is left.
    bool null() {
        if (kind() != Kind::null) return false;
        literal("null");
        return true;
    }

    // onKey(std::string_view key) reads or skips the member's value; the key is decoded and
    // lives until the call returns.
    template <class OnKey>
    void object(OnKey&& onKey) {
        Nesting nesting(*this);
        expect('{');
        space();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return;
        }
        std::string scratch;  // a key with escapes, decoded
        while (true) {
            space();
            const std::string_view key = stringView(scratch);
            space();
            expect(':');
            onKey(key);
            space();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            expect('}');
            return;
        }
    }

    // onElement() reads or skips one element.
    template <class OnElement>
    void array(OnElement&& onElement) {
        Nesting nesting(*this);
        expect('[');
        space();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return;
        }
        while (true) {
            onElement();
            space();
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            expect(']');
            return;
        }
    }

    std::string string();
    // A string's text: a view into the input when it holds no escape, else decoded into `scratch`.
    std::string_view stringView(std::string& scratch) {
        expect('"');
        // Most strings are plain ASCII, and their end is found a word at a time where they stand.
        const char* start = p_;
        const char* run = jsonPlainEnd(p_, end_);
        if (run != end_ && *run == '"') {
            p_ = run + 1;
            return {start, static_cast<std::size_t>(run - start)};
        }
        return escapedView(scratch);
    }
    // For values of one fixed form, such as ids and dates, whose reader `read` takes only plain
    // ASCII (no quote, backslash or control): where a string of exactly `length` bytes stands,
    // `read` is given them straight from the text, and when it gives a value the string is passed
    // over. Otherwise none is given and nothing is consumed, for the general reading and its reason.
    template <class Read>
    auto fixedString(std::size_t length, Read&& read) -> decltype(read(std::string_view())) {
        space();
        if (static_cast<std::size_t>(end_ - p_) < length + 2 || p_[0] != '"' || p_[length + 1] != '"') return {};
        auto value = read(std::string_view(p_ + 1, length));
        if (value) p_ += length + 2;
        return value;
    }
    bool boolean();
    // The number's text, checked against the grammar and the range of a double.
    std::string_view number();

    // Past one value, checked; its text.
    std::string_view skip();
    // Past one value found by its quotes and brackets alone, for a caller that hands it whole to a
    // strict reader of its own, so that a large value is checked once; its text, which is empty
    // where no value stands.
    std::string_view delimit();

    // The rest of the text from the next value on.
    std::string_view rest();
    // How far the reader has read.
    std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }
    // Only white space is left; a syntax error otherwise.
    void finish();

    // Reads one value with `read`. When that fails for what the value holds rather than for its
    // syntax, the value is checked and passed over, and the failure's reason is given: for a key
    // given more than once, where only the last one counts, as the JSON parser reads them.
    template <class Read>
    std::optional<std::string> readOrPassOver(Read&& read) {
        const char* start = p_;
        const std::size_t depth = depth_;
        try {
            read();
            return std::nullopt;
        } catch (const JsonSyntaxError&) {
            throw;
        } catch (const JsonDecodingError& error) {
            p_ = start;
            depth_ = depth;
            skip();
            return std::string(error.what());
        }
    }

    // Values read inside it nest at most `levels` deeper than where it was made: for a record
    // carried inside another text, read with the limit it has on its own.
    class NestingFromHere {
    public:
        NestingFromHere(JsonReader& reader, std::size_t levels);
        ~NestingFromHere();
        NestingFromHere(const NestingFromHere&) = delete;
        NestingFromHere& operator=(const NestingFromHere&) = delete;

    private:
        JsonReader& reader_;
        std::size_t limit_, levels_;
    };

    [[noreturn]] static void syntax();

private:
    struct Nesting {
        JsonReader& r;
        explicit Nesting(JsonReader& reader) : r(reader) {
            if (r.depth_ >= r.limit_) r.tooDeep();
            ++r.depth_;
        }
        ~Nesting() { --r.depth_; }
    };
    [[noreturn]] void tooDeep() const;

    [[gnu::always_inline]] void space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    [[gnu::always_inline]] void expect(char c) {
        space();
        if (p_ == end_ || *p_ != c) syntax();
        ++p_;
    }
    void literal(std::string_view word);
    bool digits();
    unsigned hex4();
    void utf8Sequence();
    // Past a string literal, checked, with its text decoded into `out` when given.
    const char* scanString(std::string* out, bool& escaped);
    // stringView's reading, from after the opening quote, of a string whose end the word-wise
    // search did not reach: one with escapes or non-ASCII text, or one near the end of the text.
    std::string_view escapedView(std::string& scratch);
    void scalar();
    void memberName();
    bool finite(const char* start) const;

    const char* begin_;
    const char* p_;
    const char* end_;
    std::size_t depth_ = 0;
    std::size_t limit_;
    std::size_t levels_;
    std::vector<char> open_;  // skip's containers entered
};

}  // namespace morvane
