/*
 * Converts cell references between text such as "$B$2" and numbers. parse drops the dollar signs,
 * splits letters from digits and has columnNumber read the letters; letters does that sum in
 * reverse for name.
 */
#include "MorvaneCore/Office/CellRef.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::optional<CellRef> CellRef::parse(std::string_view text) {
    std::string dollarless(text);
    std::erase(dollarless, '$');
    const std::string cleaned = Text::uppercased(dollarless);
    std::size_t letters = 0;
    while (letters < cleaned.size() && cleaned[letters] >= 'A' && cleaned[letters] <= 'Z') ++letters;
    // XFD has three letters, so a longer prefix cannot name a column; a text with no digits is
    // refused too.
    if (letters < 1 || letters > 3 || letters == cleaned.size()) return std::nullopt;
    long row = 0;
    for (std::size_t i = letters; i < cleaned.size(); ++i) {
        char c = cleaned[i];
        if (c < '0' || c > '9') return std::nullopt;
        // Anything past the last row is refused, so stop before overflowing.
        if (row > lastRow) return std::nullopt;
        row = row * 10 + (c - '0');
    }
    auto column = columnNumber(std::string_view(cleaned).substr(0, letters));
    if (!column || row < 1 || row > lastRow || *column > lastColumn) return std::nullopt;
    return CellRef(*column, row);
}

std::optional<long> CellRef::columnNumber(std::string_view text) {
    const std::string letters = Text::uppercased(text);
    long value = 0;
    std::size_t i = 0;
    for (; i < letters.size(); ++i) {
        char c = letters[i];
        if (c < 'A' || c > 'Z') break;
        // Past any sheet's width; saturate rather than overflow.
        if (value > 1'000'000'000L) return 1'000'000'000L;
        // A counts as 1 here: "AB" gives 1, then 1 * 26 + 2 = 28, returned as 27.
        value = value * 26 + (c - 'A' + 1);
    }
    if (i == 0) return std::nullopt;
    return value - 1;
}

std::string CellRef::letters(long column) {
    std::string out;
    if (column < 0) return out;
    long n = column + 1;
    while (n > 0) {
        // Works back from the last letter: column 27 gives n = 28, so B, then n = 1, so A.
        out.insert(out.begin(), static_cast<char>('A' + (n - 1) % 26));
        n = (n - 1) / 26;
    }
    return out;
}

std::string CellRef::name() const { return letters(column) + std::to_string(row); }

}  // namespace morvane
