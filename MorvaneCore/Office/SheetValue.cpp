/*
 * Decides whether a cell's text is stored as a number, as text or as nothing. decide takes the
 * text with what is known of its column: a header that headerKeepsText recognizes, or a column
 * already formatted as text, rules a number out. Otherwise plainNumber accepts only text that can
 * become a number without losing anything a reader would see, and whatever it refuses stays text.
 */
#include "MorvaneCore/Office/SheetValue.h"

#include <vector>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/OfficeText.h"

namespace morvane {

const std::set<std::string, std::less<>>& SheetValue::textHeaderWords() {
    static const std::set<std::string, std::less<>> words{
        "phone", "telephone", "tel",     "telp",     "telepon", "hp",      "handphone", "wa",      "whatsapp",
        "mobile", "cell",     "msisdn",  "id",       "nik",     "ktp",     "npwp",      "nip",     "passport",
        "ssn",    "zip",      "zipcode", "postal",   "postcode", "kodepos", "kode",     "code",    "sku",
        "barcode", "ean",     "upc",     "isbn",     "resi",    "awb",     "connote",   "tracking", "account",
        "rekening", "iban",   "nomor",   "noresi",   "nohp",    "notelp",  "nowa"};
    return words;
}

namespace {

// Compares whole words, each a run of letters and digits: "No. Telp" gives "no" and "telp", and
// the second matches. "Valid" does not match through the "id" inside it.
bool anyWordKeepsText(std::string_view text) {
    const std::string lower = Text::lowercased(text);
    const auto& words = SheetValue::textHeaderWords();
    std::string word;
    bool found = false;
    auto flush = [&] {
        if (!word.empty() && words.contains(word)) found = true;
        word.clear();
    };
    OfficeText::forEachScalar(lower, [&](char32_t c, std::size_t start, std::size_t end) {
        if (OfficeText::isLetter(c) || OfficeText::isNumber(c))
            word.append(lower, start, end - start);
        else
            flush();
    });
    // The last word has no separator after it, so it is checked here.
    flush();
    return found;
}

// True for an empty string too, so the callers test for emptiness themselves.
bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// The header is tried as it stands first, since splitting would turn "WhatsApp" into "Whats App"
// and lose the match. Only then is it cut where a small ASCII letter meets a capital, so
// "customerPhone" is read as "customer Phone" and matches "phone".
bool SheetValue::headerKeepsText(std::string_view header) {
    if (anyWordKeepsText(header)) return true;
    std::string split;
    split.reserve(header.size() + 8);
    for (std::size_t i = 0; i < header.size(); ++i) {
        split += header[i];
        if (header[i] >= 'a' && header[i] <= 'z' && i + 1 < header.size() && header[i + 1] >= 'A' &&
            header[i + 1] <= 'Z')
            split += ' ';
    }
    return anyWordKeepsText(split);
}

// Accepts an optional minus, digits and at most one dot with digits on both sides. "12.50" passes
// unchanged; "007", ".5", "5." and "1,000" give nothing and so stay text.
std::optional<std::string> SheetValue::plainNumber(std::string_view text) {
    std::string_view rest = text;
    bool negative = false;
    if (rest.starts_with('-')) {
        negative = true;
        rest.remove_prefix(1);
    }
    auto dot = rest.find('.');
    std::string_view integer = rest.substr(0, dot);
    std::optional<std::string_view> fraction;
    if (dot != std::string_view::npos) {
        fraction = rest.substr(dot + 1);
        if (fraction->find('.') != std::string_view::npos) return std::nullopt;
    }
    if (integer.empty() || !allDigits(integer)) return std::nullopt;
    if (fraction && (fraction->empty() || !allDigits(*fraction))) return std::nullopt;
    if (integer.size() >= 2 && integer[0] == '0') return std::nullopt;
    // A double keeps 15 significant decimal digits, so a longer number could come back with its
    // last digits changed. Digits on both sides of the dot count.
    if (integer.size() + (fraction ? fraction->size() : 0) > 15) return std::nullopt;
    // A bare "-0" is the one input whose text is altered.
    if (negative && integer == "0" && !fraction) return std::string("0");
    return std::string(text);
}

// The column is judged before the text: "12345" under a "zip" header stays text although
// plainNumber would take it.
SheetValue SheetValue::decide(std::string_view text, const std::optional<std::string>& header, bool textColumn) {
    if (text.empty()) return empty();
    if (!textColumn && (!header || !headerKeepsText(*header))) {
        if (auto n = plainNumber(text)) return number(*n);
    }
    return SheetValue::text(std::string(text));
}

}  // namespace morvane
