/*
 * Replaces card numbers in text with a fixed run of dots and copies the rest unchanged; the C
 * finders decide what counts, and each loop resumes where the last find ended.
 */
#include "MorvaneCore/CardNumbers/CardNumbers.h"

#include "MorvaneCore/CardNumbers/CardNumberRule.h"

namespace morvane {

bool CardNumbers::isCardNumber(std::string_view digits) { return morvaneCardChecksum(digits.data(), digits.size()); }

std::string CardNumbers::masked(std::string_view text) {
    std::string out;
    // Eight dots take 24 bytes, so a 16-digit number with three spaces (19 bytes) grows by 5 and
    // the result can outgrow this reserve.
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
    // Grouped numbers go first, so the looser search below already meets dots in their place.
    const std::string text = masked(title);
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0, start = 0, end = 0;
    while (morvaneCardRunFind(text.data(), text.size(), at, &start, &end)) {
        out.append(text, at, start - at);
        out += dots;
        at = end;
    }
    out.append(text, at);
    return out;
}

}  // namespace morvane
