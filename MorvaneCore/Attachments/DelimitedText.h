#pragma once
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::DelimitedText {

using Records = std::vector<std::vector<std::string>>;

// Comma, semicolon, tab or vertical bar, whichever splits the first rows most evenly.
char sniffDelimiter(std::string_view text);
Records parse(std::string_view text, char delimiter,
              std::size_t limit = std::numeric_limits<std::size_t>::max());
// Comma-separated, every record (the last included) ending in CR LF.
std::string csv(const Records& records);
std::string quote(std::string_view field);

}  // namespace morvane::DelimitedText
