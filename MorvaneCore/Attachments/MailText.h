#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Line rules shared by mail, vCard and iCalendar files.
namespace FoldedLines {
// Logical lines: a line beginning with a space or tab continues the one before, joined by one
// space (mail headers) or with its first character dropped (vCard, iCalendar).
std::vector<std::string> unfold(std::string_view text, bool keepSpace);
std::string quotedPrintable(std::string_view text, const std::optional<std::string>& charset);

struct Property {
    std::string name;                           // upper case
    std::map<std::string, std::string> params;  // upper-case names
    std::string value;                          // as written
    bool operator==(const Property&) const = default;
};
std::optional<Property> property(std::string_view line);
std::string unescape(std::string_view text);
}  // namespace FoldedLines

// Character sets and encoded words of mail.
namespace MailText {
std::string decode(std::string_view bytes, const std::optional<std::string>& charset);
std::string headerWords(std::string_view text);
// Base64 with every character outside its alphabet skipped; nothing when it does not decode.
std::optional<std::string> base64(std::string_view text);
}  // namespace MailText

}  // namespace morvane
