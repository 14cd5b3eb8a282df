/*
 * Builds a file name by reading the title one code point at a time, cutting the result to length,
 * and trying the next source whenever nothing usable is left.
 */
#include "MorvaneCore/Attachments/MacPageAttachment.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/SiteHost.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"

namespace morvane::MacPageAttachment {

namespace {
constexpr std::size_t titleLimit = 60;

bool isNewline(UChar32 c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Characters that cannot stand in a file name, line breaks and control characters become
// spaces; runs of white space then become one space, none at the ends.
std::string cleaned(std::string_view title) {
    std::string joined;
    bool gap = false;
    std::int32_t i = 0;
    const auto length = std::int32_t(title.size());
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(title.data(), i, length, c);
        // A broken byte comes back as a negative code point, which has no category to look up;
        // treating it as unassigned keeps it from counting as blank.
        const std::int8_t category = c < 0 ? std::int8_t(U_UNASSIGNED) : u_charType(c);
        const bool blank = (c >= 0 && c < 0x80 && std::string_view("/\\:?%*|\"<>").find(char(c)) != std::string_view::npos) ||
                           isNewline(c) || category == U_CONTROL_CHAR || category == U_FORMAT_CHAR ||
                           (c >= 0 && Text::isWhitespaceOrNewline(char32_t(c)));
        if (blank) {
            // The space is only noted here and written before the next visible character, so
            // blanks at either end leave no trace: " a / b " becomes "a b".
            gap = !joined.empty();
            continue;
        }
        if (gap) joined += ' ';
        gap = false;
        if (c < 0) joined += "\xEF\xBF\xBD";  // a broken byte reads as U+FFFD
        else joined.append(title.substr(std::size_t(start), std::size_t(i - start)));
    }
    return joined;
}

std::string host(std::string_view url) {
    auto parsed = URL::parse(url);
    auto encoded = parsed ? parsed->encodedHost() : std::nullopt;
    // An address that doesn't parse or has no host gives an empty string, which sends fileName()
    // on to its last choice.
    return encoded ? std::string(withoutLeadingWWW(*encoded)) : std::string();
}
}  // namespace

std::string fileName(std::string_view title, std::string_view url) {
    std::string name = cleaned(title);
    // Trimmed again because the cut may fall right after a space.
    if (!name.empty()) name = Text::trimmingWhitespace(Text::graphemePrefix(name, titleLimit));
    if (name.empty()) name = host(url);
    if (name.empty()) name = "Page";
    return name + ".md";
}

}  // namespace morvane::MacPageAttachment
