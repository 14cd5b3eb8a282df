/*
 * Reads hex colour text into components, writes components back as text and weighs them into a
 * luminance. Parsing trims the text, drops one "#" and then insists on six digits; the text form
 * of luminance goes through the same parser, so it rejects the same input.
 */
#include "MorvaneCore/Style/HexColor.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

namespace morvane {

namespace {

// A tab is a control character in Unicode, not a space separator, so it needs its own test. Line
// breaks match neither and make a colour unreadable.
bool isTrimmable(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

std::string_view trimSpacesAndTabs(std::string_view text) {
    // Forward over leading space separators.
    int32_t start = 0, length = int32_t(text.size());
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(text.data(), next, length, c);
        // U8_NEXT gives a negative value for ill-formed UTF-8; trimming stops there and leaves the
        // bytes for the digit check to reject.
        if (c < 0 || !isTrimmable(c)) break;
        start = next;
    }
    int32_t end = length;
    // Bounded by start, so text made only of blanks ends as an empty view.
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(text.data(), start, previous, c);
        if (c < 0 || !isTrimmable(c)) break;
        end = previous;
    }
    return text.substr(std::size_t(start), std::size_t(end - start));
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<RGBComponents> HexColor::components(std::string_view text) {
    auto rest = trimSpacesAndTabs(text);
    if (!rest.empty() && rest.front() == '#') rest.remove_prefix(1);
    if (rest.size() != 6) return std::nullopt;
    unsigned value = 0;
    for (char c : rest) {
        int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + unsigned(digit);
    }
    // Six digits fill 24 bits, red highest: "#FF8000" gives 1, 128 / 255 (about 0.502) and 0.
    return RGBComponents{double((value >> 16) & 0xFF) / 255.0, double((value >> 8) & 0xFF) / 255.0, double(value & 0xFF) / 255.0};
}

std::string HexColor::hex(double r, double g, double b) {
    auto channel = [](double v) -> int {
        // Tested before the multiplication, so a huge value never reaches the cast to int.
        if (v >= 1) return 255;
        return int(std::round(std::max(v, 0.0) * 255));
    };
    return fmt::format("#{:02X}{:02X}{:02X}", channel(r), channel(g), channel(b));
}

double HexColor::luminance(const RGBComponents& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

std::optional<double> HexColor::luminance(std::string_view text) {
    auto c = components(text);
    if (!c) return std::nullopt;
    return luminance(*c);
}

}  // namespace morvane
