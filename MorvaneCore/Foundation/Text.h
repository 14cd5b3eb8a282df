#pragma once
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::Text {

// UTF-8 text handled the way the platform's strings handle it. Characters are grapheme
// clusters ("é" written as e + accent is one; so is a flag or a family emoji). Invalid UTF-8
// reads as U+FFFD.

std::size_t graphemeCount(std::string_view text);
// The first `count` characters (all of them when there are fewer).
std::string graphemePrefix(std::string_view text, std::size_t count);
// The last `count` characters.
std::string graphemeSuffix(std::string_view text, std::size_t count);
// Each character as its own string.
std::vector<std::string> graphemes(std::string_view text);

// Case mapping without a locale, as `lowercased()` / `uppercased()` ("ß" upper-cases to "SS").
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// A..Z and a..z only, every other byte kept: for protocol keywords and names.
std::string asciiLowercased(std::string_view text);
std::string asciiUppercased(std::string_view text);
// CR LF and lone CR become LF.
std::string unifiedLineBreaks(std::string_view text);
// Full case folding, for caseless matching.
std::string caseFolded(std::string_view text);
// Case, diacritics and width folded without a locale ("Ｒéglages" gives "reglages"), for
// search fields that match across all three.
std::string searchFolded(std::string_view text);

// Removes spaces, tabs and line breaks (every Unicode space separator, U+0009 to U+000D,
// U+0085, U+2028, U+2029) from both ends.
std::string trimmingWhitespaceAndNewlines(std::string_view text);
// Removes only spaces and tabs (Unicode space separators and U+0009) from both ends.
std::string trimmingWhitespace(std::string_view text);
bool isWhitespaceOrNewline(char32_t c);
// The pieces between runs of spaces, tabs and line breaks, none empty.
std::vector<std::string> words(std::string_view text);

// The platform's "localized standard" order, as file lists sort: numbers by value ("2" before
// "10"), case and width ignored unless nothing else differs.
std::weak_ordering localizedStandardCompare(std::string_view a, std::string_view b);
inline bool localizedStandardLess(std::string_view a, std::string_view b) { return localizedStandardCompare(a, b) < 0; }

// Whether `needle` occurs in `haystack` ignoring case ("Straße" contains "STRASSE").
bool caseInsensitiveContains(std::string_view haystack, std::string_view needle);
// Ignoring case and diacritics too, as search fields match ("Café" contains "cafe").
bool localizedStandardContains(std::string_view haystack, std::string_view needle);

// Canonical equivalence, as the platform's string equality: "é" precomposed equals e + U+0301.
bool canonicallyEquivalent(std::string_view a, std::string_view b);
// Whether `text` begins with `prefix` as the platform's strings compare: whole characters,
// each canonically equivalent ("e" is no prefix of "e" + U+0301).
bool hasPrefix(std::string_view text, std::string_view prefix);
// Normalization Form C.
std::string nfc(std::string_view text);

// The count and the noun, the noun with an "s" unless the count is one: "1 tab", "2 tabs".
std::string plural(long long count, std::string_view noun);

// Text made safe to stand in HTML: & first, so no escape is escaped twice, then < and >; the
// attribute form also escapes ", for a value in double quotes. Apostrophes stay.
std::string escapedHTML(std::string_view text);
std::string escapedHTMLAttribute(std::string_view text);

}  // namespace morvane::Text
