#include "MorvaneCore/CardNumbers/CardNumbers.h"

#include "MorvaneCore/CardNumbers/CardNumberRule.h"

namespace morvane {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The bytes of the separator that starts at `at` in a run of digits, or 0: a space, dot or dash, a
// no-break, figure, thin or narrow no-break space.
std::size_t runSeparatorAt(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (c == ' ' || c == '.' || c == '-') return 1;
    const std::string_view rest = text.substr(at);
    for (std::string_view wide : {"\u00A0", "\u2007", "\u2009", "\u202F"})
        if (rest.starts_with(wide)) return wide.size();
    return 0;
}

}  // namespace

bool CardNumbers::isCardNumber(std::string_view digits) { return morvaneCardChecksum(digits.data(), digits.size()); }

std::string CardNumbers::masked(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0, start = 0, end = 0;
    while (morvaneCardNumberFind(text.data(), text.size(), at, &start, &end)) {
        out.append(text.substr(at, start - at));
        out += dots;
        at = end;
    }
    out.append(text.substr(at));
    return out;
}

std::string CardNumbers::maskedTitle(std::string_view title) {
    const std::string text = masked(title);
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
            const std::size_t step = digit(text[at]) ? 0 : runSeparatorAt(text, at);
            if (at + step >= text.size() || !digit(text[at + step])) break;
            at += step;
            if (digits.size() <= 19) digits += text[at];
            end = ++at;
        }
        at = end;
        if (isCardNumber(digits)) out += dots;
        else out.append(text, start, end - start);
    }
    return out;
}

}  // namespace morvane
