/*
 * Parses a cell's text into a decimal plus the style it was written in, and writes a decimal back
 * in the style that several such numbers share. Reading goes left to right: sign, prefix, a second
 * place for a sign, digits, suffix. A piece that breaks its rule makes the whole text no number,
 * so there are no partial results.
 */
#include "MorvaneCore/Sheet/SheetNumber.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

using namespace Text;

namespace {

// An ill-formed sequence reads as U+FFFD, which neither the prefix nor the suffix rule accepts.
// `next` lands past the bytes read, so a loop that steps to it moves on.
char32_t codePointAt(std::string_view s, std::size_t i, std::size_t& next) {
    UChar32 c;
    int32_t at = int32_t(i);
    U8_NEXT(s.data(), at, int32_t(s.size()), c);
    next = std::size_t(at);
    return c < 0 ? 0xFFFD : char32_t(c);
}

bool isMinus(std::string_view s) { return s.starts_with("-") || s.starts_with("\u2212"); }
// Call it only after isMinus: anything but "-" is taken for U+2212, three bytes in UTF-8.
std::size_t minusLength(std::string_view s) { return s.starts_with("-") ? 1 : 3; }

// Wider than 0 to 9: "½" also ends a prefix, and the digit scan then finds nothing and the text is
// refused.
bool isNumericChar(char32_t c) { return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

bool isLetter(char32_t c) {
    auto mask = U_GET_GC_MASK(UChar32(c));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

// Accepts a listed code, or up to three ASCII capitals before one currency symbol: "US$" passes,
// "kr" does not.
bool prefixIsValid(std::string_view q) {
    if (SheetNumber::codes().contains(q)) return true;
    std::vector<char32_t> points;
    for (std::size_t i = 0, next = 0; i < q.size(); i = next) points.push_back(codePointAt(q, i, next));
    if (points.empty() || points.size() > 4) return false;
    if (u_charType(UChar32(points.back())) != U_CURRENCY_SYMBOL) return false;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        if (points[i] < 'A' || points[i] > 'Z') return false;
    return true;
}

// One leading space is allowed, so " kg" counts two letters. " %" is refused, because the percent
// sign is matched without a space.
bool suffixIsValid(std::string_view s) {
    if (s.empty() || s == "%") return true;
    if (s.starts_with(" ")) s.remove_prefix(1);
    std::size_t count = 0;
    for (std::size_t i = 0, next = 0; i < s.size(); i = next) {
        char32_t c = codePointAt(s, i, next);
        if (c != '.' && !isLetter(c)) return false;
        ++count;
    }
    return count >= 1 && count <= 10;
}

std::vector<std::string_view> split(std::string_view s, char by) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        auto at = s.find(by, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

const std::set<std::string, std::less<>>& SheetNumber::codes() {
    static const std::set<std::string, std::less<>> codes{"Rp",  "RM",  "USD", "EUR", "JPY", "IDR", "GBP", "SGD",
                                                          "AUD", "CAD", "CHF", "CNY", "INR", "MYR", "THB"};
    return codes;
}

std::optional<SheetNumber> SheetNumber::read(std::string_view text) {
    std::string trimmed = trimmingWhitespace(text);
    std::string_view s = trimmed;
    bool negative = false;
    if (isMinus(s)) {
        negative = !negative;
        s.remove_prefix(minusLength(s));
    }
    std::size_t prefixEnd = s.size();
    for (std::size_t i = 0, next = 0; i < s.size(); i = next) {
        char32_t c = codePointAt(s, i, next);
        if (isNumericChar(c) || c == '-' || c == 0x2212) {
            prefixEnd = i;
            break;
        }
    }
    std::string_view p = s.substr(0, prefixEnd);
    std::string q = trimmingWhitespace(p);
    // Spaces may follow the prefix but not come before it: "- $5" leaves p as " $" and q as "$",
    // and is refused.
    if (!q.empty() && (!prefixIsValid(q) || !p.starts_with(q))) return std::nullopt;
    std::string_view r = s.substr(prefixEnd);
    // The sign may also stand after the prefix: "$-5" is minus five, while "-$-5" flips twice and
    // is five.
    if (isMinus(r)) {
        negative = !negative;
        r.remove_prefix(minusLength(r));
    }
    std::size_t n = 0;
    while (n < r.size() && ((r[n] >= '0' && r[n] <= '9') || r[n] == ',' || r[n] == '.')) ++n;
    std::string_view digits = r.substr(0, n), suffix = r.substr(n);

    auto points = split(digits, '.');
    if (points.size() > 2) return std::nullopt;
    std::string_view whole = points[0];
    // Needs a digit before the point, so ".5" is no number; neither is text without digits.
    if (whole.empty() || whole[0] < '0' || whole[0] > '9') return std::nullopt;
    auto groups = split(whole, ',');
    for (auto g : groups)
        if (g.empty()) return std::nullopt;
    bool grouped = groups.size() >= 2;
    if (grouped) {
        // "1,234,567" passes; "1234,567" and "1,23" do not.
        if (groups[0].size() > 3) return std::nullopt;
        for (std::size_t i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3) return std::nullopt;
    }
    std::string_view fraction = points.size() == 2 ? points[1] : std::string_view{};
    if (points.size() == 2 && fraction.empty()) return std::nullopt;
    if (!suffixIsValid(suffix)) return std::nullopt;

    std::string plain;
    for (auto g : groups) plain += g;
    if (!fraction.empty()) plain += "." + std::string(fraction);
    auto value = SheetDecimal::parse(plain);
    if (!value) return std::nullopt;
    if (negative) *value = value->negated();
    return SheetNumber{*value, std::string(p), std::string(suffix), grouped, int(fraction.size())};
}

// The prefix and suffix are kept only when every number agrees on them; one grouped number is
// enough for commas, and the longest fraction sets the places. With "$1,200.5" and "$3" as models,
// 1203.5 becomes "$1,203.5".
std::string SheetNumber::format(const SheetDecimal& value, const std::vector<SheetNumber>& like) {
    auto shared = [&](auto field) -> std::string {
        if (like.empty()) return "";
        for (const auto& n : like)
            if (n.*field != like.front().*field) return "";
        return like.front().*field;
    };
    std::string prefix = shared(&SheetNumber::prefix), suffix = shared(&SheetNumber::suffix);
    bool grouped = false;
    int places = 0;
    for (const auto& n : like) {
        grouped = grouped || n.grouped;
        places = std::max(places, n.decimals);
    }
    // Rounded before it is split, so a carry reaches the whole digits and the sign is that of the
    // rounded value.
    SheetDecimal rounded = value.rounded(places);
    std::string whole = rounded.integerDigits();
    // Commas go in from the right, so positions still to come stay valid: "1234567" gets one at 4,
    // then at 1. The signed index lets short numbers skip the loop.
    if (grouped)
        for (int at = int(whole.size()) - 3; at > 0; at -= 3) whole.insert(std::size_t(at), ",");
    std::string out = rounded.isNegative() ? "-" : "";
    out += prefix + whole;
    if (places > 0) out += "." + rounded.fractionDigits();
    return out + suffix;
}

}  // namespace morvane
