#include "MorvaneCore/Foundation/CardNumbers.h"

namespace morvane {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The bytes of the separator that starts at `at`, or 0: a space, dot or dash, a no-break, figure,
// thin or narrow no-break space.
std::size_t separatorAt(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (c == ' ' || c == '.' || c == '-') return 1;
    const std::string_view rest = text.substr(at);
    for (std::string_view wide : {"\u00A0", "\u2007", "\u2009", "\u202F"})
        if (rest.starts_with(wide)) return wide.size();
    return 0;
}

}  // namespace

bool CardNumbers::isCardNumber(std::string_view digits) {
    if (digits.size() < 13 || digits.size() > 19) return false;
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[digits.size() - 1 - i];
        if (!digit(c)) return false;
        int d = c - '0';
        if (i % 2) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
    }
    return sum % 10 == 0;
}

std::string CardNumbers::masked(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (!digit(text[at])) {
            out += text[at++];
            continue;
        }
        // The run: digits, each pair at most one separator apart.
        const std::size_t start = at;
        std::string digits(1, text[at++]);
        std::size_t end = at;
        while (at < text.size()) {
            std::size_t step = digit(text[at]) ? 0 : separatorAt(text, at);
            if (at + step >= text.size() || !digit(text[at + step])) break;
            at += step;
            if (digits.size() <= 19) digits += text[at];
            end = ++at;
        }
        at = end;
        if (isCardNumber(digits)) out += dots;
        else out += text.substr(start, end - start);
    }
    return out;
}

}  // namespace morvane
