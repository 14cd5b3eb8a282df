#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The text rules the search and command bar code shares: which characters trim, how text
// lower-cases and how characters and words are counted. UTF-8 in, UTF-8 out.
namespace SearchText {

// Removes space separators and the tab at both ends; line breaks stay.
std::string trimSpacesAndTabs(std::string_view text);
// Removes space separators, the tab and line breaks at both ends.
std::string trimWhitespaceAndNewlines(std::string_view text);
// Full Unicode lower-casing, the same in every locale.
std::string lowercased(std::string_view text);
// Canonical composition, so that equivalent spellings compare equal byte for byte.
std::string composed(std::string_view text);
// User-perceived characters (extended grapheme clusters).
std::size_t characterCount(std::string_view text);
// The first `count` user-perceived characters.
std::string characterPrefix(std::string_view text, std::size_t count);
// The text without its first `count` user-perceived characters.
std::string droppingCharacters(std::string_view text, std::size_t count);
// Whether `text` begins with `prefix` as whole characters, canonically equivalent
// spellings counting as equal.
bool hasCharacterPrefix(std::string_view text, std::string_view prefix);
// Whether `text` holds `needle` as whole characters, canonically equivalent spellings equal.
bool containsCharacters(std::string_view text, std::string_view needle);
// Maximal runs of letters and numbers (with their marks); everything else separates.
std::vector<std::string> words(std::string_view text);
// Pieces between whitespace and line breaks, empty pieces dropped.
std::vector<std::string> whitespaceWords(std::string_view text);
// Whether the text holds at least one Unicode letter.
bool containsLetter(std::string_view text);
// Splits at every occurrence of `separator`, keeping empty pieces (as splitting a text by a
// separator text does).
std::vector<std::string> splitKeepingEmpty(std::string_view text, std::string_view separator);

}  // namespace SearchText

}  // namespace morvane
