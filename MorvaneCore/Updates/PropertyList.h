#pragma once
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Reads an application bundle's Info.plist in the XML or the binary property-list encoding.
namespace morvane::PropertyList {

// The top-level dictionary's entries: each key with its text, or none when the value is of
// another kind. An error when the bytes are no property list or the top level is no dictionary.
std::expected<std::map<std::string, std::optional<std::string>>, std::string> dictionaryTexts(std::string_view bytes);

}  // namespace morvane::PropertyList
