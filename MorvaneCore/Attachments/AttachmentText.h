#pragma once
#include <optional>
#include <string>
#include <string_view>

// Text functions every text-based reader shares. None of them fails.
namespace morvane::AttachmentText {

// Bytes to text whatever their encoding: a byte-order mark, strict UTF-8, a UTF-16 guess from
// zero bytes, Windows-1252, else UTF-8 with replacement characters. No byte-order mark is kept.
std::string decode(std::string_view bytes);
// Line breaks made LF, runs of spaces made one, lines trimmed, runs of blank lines made one,
// no break at either end.
std::string tidy(std::string_view text);
// HTML character references replaced; "&amp;" last, so "&amp;lt;" stays "&lt;".
std::string entities(std::string_view text);
std::string fromHTML(std::string_view html);
std::string fromRTF(std::string_view rtf);

// The bytes in a named character set ("UTF-16LE", "windows-1252", "Shift_JIS"…) as UTF-8.
// Strict: nothing when a sequence does not decode; otherwise bad sequences become U+FFFD.
// Nothing for a character set the converter does not know.
std::optional<std::string> convert(std::string_view bytes, const char* charset, bool strict);
// The Windows-1252 character of one byte.
std::string windows1252(unsigned char byte);

}  // namespace morvane::AttachmentText
