/*
 * Splits delimited text into records, guesses the delimiter and writes records back as
 * comma-separated text. The guess works by parsing a sample with each candidate and comparing the
 * shapes that result, so both follow the same quoting rules. Nothing here reports an error:
 * malformed quoting still gives rows, and a passed deadline gives the rows read so far.
 */
#include "MorvaneCore/Attachments/DelimitedText.h"

#include "MorvaneCore/Foundation/ReadDeadline.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane::DelimitedText {

Records parse(std::string_view text, char delimiter, std::size_t limit) {
    Records rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false, started = false;
    auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
        started = false;
    };
    auto endRow = [&] {
        endField();
        // A row of one empty field is a blank line and is dropped. A line holding just "," has two
        // empty fields and stays.
        if (!(row.size() == 1 && row[0].empty())) rows.push_back(std::move(row));
        row.clear();
    };
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (rows.size() >= limit) return rows;
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 >= n) {
                    quoted = false;
                    ++i;
                    break;
                }
                // A doubled quote inside quotes stands for one quote; a single one ends the quoted
                // part, and any text up to the delimiter still joins the field.
                if (text[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                quoted = false;
                ++i;
                continue;
            }
            // Line breaks inside quotes belong to the field and become LF.
            if (c == '\r') {
                field += '\n';
                i += (i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
                continue;
            }
            field += c;
            ++i;
            continue;
        }
        // A quote opens quoted text only at the start of a field, so the one in 5" is kept as it
        // is.
        if (c == '"' && field.empty() && !started) {
            quoted = true;
            started = true;
            ++i;
        } else if (c == delimiter) {
            endField();
            ++i;
        } else if (c == '\r' || c == '\n') {
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            endRow();
            if (rows.size() % 4096 == 0 && ReadDeadline::passed()) return rows;
        } else {
            field += c;
            started = true;
            ++i;
        }
    }
    if (rows.size() >= limit) return rows;
    // Saves a last row that has no line break after it: "a," at the end gives "a" and an empty
    // field.
    if (!field.empty() || !row.empty() || started) endRow();
    return rows;
}

char sniffDelimiter(std::string_view text) {
    // Cutting by bytes first bounds the work of counting characters.
    const std::string sample = Text::graphemePrefix(text.substr(0, std::min<std::size_t>(text.size(), 64000)), 8000);
    char best = ',';
    std::size_t bestScore = 0;
    for (char candidate : {',', ';', '\t', '|'}) {
        Records rows = parse(sample, candidate, 20);
        if (rows.empty() || rows[0].size() < 2) continue;
        const std::size_t f = rows[0].size();
        // The sample or the row limit may have cut the last row short, so it isn't compared when
        // there are more than two.
        const std::size_t k = rows.size() > 2 ? rows.size() - 1 : rows.size();
        bool even = true;
        for (std::size_t r = 0; r < k; ++r)
            if (rows[r].size() != f) even = false;
        // Evenness outweighs width: three even columns score 30, twelve uneven ones 12. On a tie
        // the earlier candidate stays.
        std::size_t score = even ? f * 10 : f;
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

// The field a"b becomes "a""b". Semicolons and tabs need no quotes because csv separates with
// commas.
std::string quote(std::string_view field) {
    if (field.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(field);
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string csv(const Records& records) {
    std::string out;
    for (const auto& record : records) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i) out += ',';
            out += quote(record[i]);
        }
        out += "\r\n";
    }
    if (records.empty()) out += "\r\n";
    return out;
}

}  // namespace morvane::DelimitedText
