#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane {

// Splits large JSON texts without building them, through the strict pull reader (JsonReader.h):
// strict RFC 8259 as the JSON parser reads it (UTF-8 checked, no trailing commas, no leading
// zeros, surrogates paired), at memory speed over long strings, where the parser lexes a
// character at a time. It never accepts what the parser refuses; the one text the parser takes
// and it does not is one led by a byte-order mark. It nests without limit, as the parser does.
namespace JsonScanner {

// Whether `text` is one JSON value with only whitespace around it; a bare scalar only when allowed.
bool isValid(std::string_view text, bool allowScalar);

// The members of the object `text` in order, each with its name decoded and its value as raw JSON
// text; nothing when `text` is not one valid JSON object.
std::optional<std::vector<std::pair<std::string, std::string_view>>> members(std::string_view text);

// The elements of the array `text` in order, each as raw JSON text; nothing when `text` is not
// one valid JSON array.
std::optional<std::vector<std::string_view>> elements(std::string_view text);

// The same two with each value only delimited by its quotes and brackets, not checked: for a
// caller that hands every value to a strict reader of its own, so that a large value is checked
// once. The names and the punctuation between values are checked as above.
std::optional<std::vector<std::pair<std::string, std::string_view>>> memberSpans(std::string_view text);
std::optional<std::vector<std::string_view>> elementSpans(std::string_view text);

// The text a valid JSON string literal (quotes included) stands for; nothing when it is not one.
std::optional<std::string> decodeString(std::string_view literal);

}  // namespace JsonScanner

}  // namespace morvane
