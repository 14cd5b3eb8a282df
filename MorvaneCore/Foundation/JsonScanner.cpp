/*
 * Checks, splits and decodes JSON text by running a fresh JsonReader over it and turning the
 * errors it throws into false or nullopt. Splitting goes through two shared helpers, whose flag
 * chooses between checking each value with skip() and only finding its end with delimit(). The raw
 * values handed back are views into the caller's text, which must outlive them; names and decoded
 * strings are copies.
 */
#include "MorvaneCore/Foundation/JsonScanner.h"

#include "MorvaneCore/Foundation/JsonReader.h"

namespace morvane::JsonScanner {

// The scanner is the pull reader with no nesting limit: it never recurses.

bool isValid(std::string_view text, bool allowScalar) {
    try {
        JsonReader r(text, JsonReader::unlimited);
        if (!allowScalar) {
            // kind() looks only at the first character after white space, so "[1" gets past this
            // test and is left for skip() to refuse.
            const auto kind = r.kind();
            if (kind != JsonReader::Kind::object && kind != JsonReader::Kind::array) return false;
        }
        r.skip();
        // skip() stops after one value, so without this "[1] 2" would pass.
        r.finish();
        return true;
    } catch (const JsonDecodingError&) {
        return false;
    }
}

namespace {

std::optional<std::vector<std::pair<std::string, std::string_view>>> objectMembers(std::string_view text, bool checked) {
    try {
        JsonReader r(text, JsonReader::unlimited);
        if (r.kind() != JsonReader::Kind::object) return std::nullopt;
        std::vector<std::pair<std::string, std::string_view>> out;
        // The name is copied because the reader's view of it lasts only for this call. Repeated
        // keys are all kept: {"a":1,"a":2} gives two entries.
        r.object([&](std::string_view name) { out.emplace_back(std::string(name), checked ? r.skip() : r.delimit()); });
        r.finish();
        return out;
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::string_view>> arrayElements(std::string_view text, bool checked) {
    try {
        JsonReader r(text, JsonReader::unlimited);
        if (r.kind() != JsonReader::Kind::array) return std::nullopt;
        std::vector<std::string_view> out;
        r.array([&] { out.push_back(checked ? r.skip() : r.delimit()); });
        r.finish();
        return out;
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string_view>>> members(std::string_view text) { return objectMembers(text, true); }
std::optional<std::vector<std::string_view>> elements(std::string_view text) { return arrayElements(text, true); }
std::optional<std::vector<std::pair<std::string, std::string_view>>> memberSpans(std::string_view text) { return objectMembers(text, false); }
std::optional<std::vector<std::string_view>> elementSpans(std::string_view text) { return arrayElements(text, false); }

std::optional<std::string> decodeString(std::string_view literal) {
    // The literal alone, white space around it included in what is refused.
    if (!literal.starts_with('"')) return std::nullopt;
    try {
        JsonReader r(literal, JsonReader::unlimited);
        std::string out = r.string();
        // Refuses anything after the closing quote: for "a" followed by a space the offset is 3
        // but the size is 4.
        if (r.offset() != literal.size()) return std::nullopt;
        return out;
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

}  // namespace morvane::JsonScanner
