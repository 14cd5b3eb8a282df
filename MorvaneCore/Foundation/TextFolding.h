#pragma once
#include <string>
#include <string_view>

namespace morvane::Text {

// Full case folding with the marks of the canonical decomposition removed, without a locale
// ("Café" and "CAFE" both give "cafe"), for names that match ignoring case and diacritics.
// Beside caseFolded in Text.cpp; a header of its own so that few files depend on it.
std::string caseAndDiacriticFolded(std::string_view text);
// Diacritics and character width folded, case kept ("Ｃａｆé" gives "Cafe"), as file names are
// made from titles.
std::string diacriticAndWidthFolded(std::string_view text);

}  // namespace morvane::Text
