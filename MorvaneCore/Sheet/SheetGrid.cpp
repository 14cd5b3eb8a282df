/*
 * Splits delimited text into records of cells, edits them in place and writes them back with as
 * few changed bytes as possible. Each scanned cell carries both its decoded value and its source
 * text; an edit drops the source, and only then does writing work out the quoting afresh. Record 0
 * is the header, so data row r lives in records[r + 1], and the methods differ in which of the two
 * numbers they take. Records may have unequal lengths: a missing cell reads as empty and is not
 * filled in until an edit needs it. Selections are turned into closed row and column ranges by
 * bounds, which the values, excerpt and footer build on.
 */
#include "MorvaneCore/Sheet/SheetGrid.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

#include "MorvaneCore/Attachments/DelimitedText.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/CellRef.h"
#include "MorvaneCore/Sheet/SheetNumber.h"

namespace morvane {

using namespace Text;

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// valueAt returns a reference, so the blank it gives for a missing cell must outlive the call.
const std::string emptyText;

// The outer loop makes a record, the inner one a cell. A line break at the very end starts no
// further record, while a delimiter at the very end does give one more empty cell: "a," has two
// cells.
std::vector<SheetGrid::Record> scan(std::string_view p, char delimiter) {
    std::vector<SheetGrid::Record> records;
    const std::size_t n = p.size();
    std::size_t pos = 0;
    auto stops = [&](char c) { return c == delimiter || c == '\n' || c == '\r'; };
    while (pos < n) {
        SheetGrid::Record record;
        for (;;) {
            std::size_t a = pos;
            SheetGrid::Cell cell;
            if (pos < n && p[pos] == '"') {
                cell.quoted = true;
                ++pos;
                while (pos < n) {
                    char c = p[pos];
                    // Inside quotes, CR and CR LF both become one LF in the value; the source
                    // below still holds the original characters.
                    if (c == '\r') {
                        cell.value += '\n';
                        ++pos;
                        if (pos < n && p[pos] == '\n') ++pos;
                    } else if (c == '"') {
                        // A doubled quote stands for one quote; a single one closes the field.
                        // Without a closing quote the field runs to the end of the text.
                        if (pos + 1 < n && p[pos + 1] == '"') {
                            cell.value += '"';
                            pos += 2;
                        } else {
                            ++pos;
                            break;
                        }
                    } else {
                        cell.value += c;
                        ++pos;
                    }
                }
                // Characters between the closing quote and the next delimiter or line break still
                // belong to the value: "a"b reads as ab.
                std::size_t rest = pos;
                while (pos < n && !stops(p[pos])) ++pos;
                cell.value.append(p.substr(rest, pos - rest));
            } else {
                while (pos < n && !stops(p[pos])) ++pos;
                cell.value.assign(p.substr(a, pos - a));
            }
            // The raw slice from the field's start, quotes included; writing it back unchanged is
            // what keeps unedited cells byte for byte.
            cell.source.emplace(p.substr(a, pos - a));
            record.cells.push_back(std::move(cell));
            if (pos == n) break;
            if (p[pos] == delimiter) {
                ++pos;
                continue;
            }
            // CR LF must be taken as one end, or the LF would start an empty record of its own.
            if (p[pos] == '\r' && pos + 1 < n && p[pos + 1] == '\n') {
                record.end = "\r\n";
                pos += 2;
            } else {
                record.end = std::string(1, p[pos]);
                ++pos;
            }
            break;
        }
        records.push_back(std::move(record));
    }
    return records;
}

bool holdsSpecial(std::string_view value, char delimiter) {
    for (char c : value)
        if (c == delimiter || c == '"' || c == '\n' || c == '\r') return true;
    return false;
}

// A sort key read once: the trimmed text and, when it reads as one, its number.
struct SortKey {
    std::string text;
    std::optional<SheetDecimal> number;
    explicit SortKey(std::string_view raw) : text(trimmingWhitespace(raw)) {
        if (!text.empty())
            if (auto n = SheetNumber::read(text)) number = n->value;
    }
};

// Blanks are settled before the direction is applied, so they come last both ways. Numbers go
// before text when ascending and after it when descending, as the final flip covers them.
std::weak_ordering compareKeys(const SortKey& a, const SortKey& b, bool ascending) {
    using W = std::weak_ordering;
    if (a.text.empty() && b.text.empty()) return W::equivalent;
    if (a.text.empty()) return W::greater;
    if (b.text.empty()) return W::less;
    W result = W::equivalent;
    if (a.number && b.number) {
        auto c = *a.number <=> *b.number;
        result = c < 0 ? W::less : (c > 0 ? W::greater : W::equivalent);
    } else if (a.number) {
        result = W::less;
    } else if (b.number) {
        result = W::greater;
    } else {
        result = localizedStandardCompare(a.text, b.text);
    }
    if (!ascending) result = 0 <=> result;
    return result;
}

// Data row 0 is shown as 2: rows are shown counting from 1, and the header takes 1.
std::string shownRow(std::int64_t row) { return std::to_string(row + 2); }

}  // namespace

// The two corners may come in any order; the ranges come out low to high, as the loops over a
// selection need.
SheetSelection SheetSelection::range(std::pair<std::int64_t, std::int64_t> from, std::pair<std::int64_t, std::int64_t> to) {
    return cells({std::min(from.first, to.first), std::max(from.first, to.first)},
                 {std::min(from.second, to.second), std::max(from.second, to.second)});
}

SheetGrid::SheetGrid(std::string_view text, std::optional<char> given) {
    std::string_view body = text;
    if (body.starts_with(byteOrderMark)) {
        // The mark is removed before scanning, or it would become part of the first header cell
        // and hide a quote that opens it. csv() puts it back.
        bom = true;
        body.remove_prefix(byteOrderMark.size());
    }
    delimiter = given ? *given : DelimitedText::sniffDelimiter(text);
    records = scan(body, delimiter);
    std::map<std::string, int> counts;
    // A last record without an end has no vote; when no record has one, lineEnd keeps its default
    // LF.
    for (const auto& r : records)
        if (!r.end.empty()) ++counts[r.end];
    // Most records win; at equal counts LF loses to any other end, and CR LF beats CR.
    std::tuple<int, bool, bool> best{0, false, false};
    for (const auto& [end, count] : counts) {
        std::tuple<int, bool, bool> rank{count, end != "\n", end == "\r\n"};
        if (rank > best) {
            best = rank;
            lineEnd = end;
        }
    }
}

void SheetGrid::writeCell(const Cell& cell, std::string& out) const {
    // The source wins while it exists, so code that changes a value must reset it or the change is
    // not written. An edited cell that was quoted stays quoted, and inner quotes are doubled: a"b
    // becomes "a""b".
    if (cell.source) {
        out += *cell.source;
    } else if (cell.quoted || holdsSpecial(cell.value, delimiter)) {
        out += '"';
        for (char c : cell.value) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    } else {
        out += cell.value;
    }
}

std::string SheetGrid::write(const Record& record) const {
    std::string out;
    for (std::size_t i = 0; i < record.cells.size(); ++i) {
        if (i) out += delimiter;
        writeCell(record.cells[i], out);
    }
    return out;
}

std::string SheetGrid::csv() const {
    std::string out;
    if (bom) out += byteOrderMark;
    for (const auto& record : records) {
        for (std::size_t i = 0; i < record.cells.size(); ++i) {
            if (i) out += delimiter;
            writeCell(record.cells[i], out);
        }
        out += record.end;
    }
    return out;
}

// The longest record counts, not the header. Every call walks all records, so callers that loop
// over columns read it once.
std::int64_t SheetGrid::columnCount() const {
    std::size_t most = 0;
    for (const auto& r : records) most = std::max(most, r.cells.size());
    return std::int64_t(most);
}

std::vector<std::string> SheetGrid::row(std::int64_t r) const {
    std::int64_t columns = columnCount();
    std::vector<std::string> out;
    out.reserve(std::size_t(columns));
    // Short records are padded with blanks to the full width. Row -1 gives record 0, which is how
    // header() works.
    for (std::int64_t c = 0; c < columns; ++c) out.push_back(valueAt(r + 1, c));
    return out;
}

const std::string& SheetGrid::valueAt(std::int64_t record, std::int64_t column) const {
    if (record < 0 || record >= std::int64_t(records.size()) || column < 0) return emptyText;
    const auto& cells = records[std::size_t(record)].cells;
    return column < std::int64_t(cells.size()) ? cells[std::size_t(column)].value : emptyText;
}

bool SheetGrid::isNumeric(std::int64_t column) const {
    if (records.size() < 2) return false;
    std::int64_t numbers = 0, filled = 0;
    for (std::int64_t r = 0; r < std::min<std::int64_t>(rowCount(), 200); ++r) {
        std::string text = trimmingWhitespace(value(r, column));
        if (text.empty()) continue;
        ++filled;
        if (SheetNumber::read(text)) ++numbers;
    }
    // At least 80 percent of the filled cells among the first 200 rows must read as numbers, in
    // whole-number arithmetic: 8 of 10 passes (80 >= 80), 7 of 9 does not (70 < 72).
    return filled > 0 && 10 * numbers >= 8 * filled;
}

std::string SheetGrid::address(std::int64_t row, std::int64_t column) { return CellRef::letters(long(column)) + shownRow(row); }

std::vector<double> SheetGrid::columnWidths() const {
    std::vector<double> widths;
    std::int64_t columns = columnCount();
    std::int64_t rows = std::min<std::int64_t>(rowCount(), 200);
    for (std::int64_t c = 0; c < columns; ++c) {
        std::size_t longest = 0;
        // Measures the longest line of a cell rather than its whole text, as a value may hold line
        // breaks. After a trailing break, start equals the size, which substr accepts.
        auto measure = [&](std::string_view text) {
            std::size_t start = 0;
            while (start <= text.size()) {
                auto at = text.find('\n', start);
                auto piece = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
                if (!piece.empty()) longest = std::max(longest, graphemeCount(piece));
                if (at == std::string_view::npos) break;
                start = at + 1;
            }
        };
        measure(valueAt(0, c));
        for (std::int64_t r = 0; r < rows; ++r) measure(value(r, c));
        // 10 characters give 100 points; 9 would give 92.8 and are raised to 96, and from 41 on
        // the width stays at 320.
        widths.push_back(std::clamp(double(longest) * 7.2 + 28, 96.0, 320.0));
    }
    return widths;
}

void SheetGrid::setRecord(std::int64_t record, std::int64_t column, const std::string& text) {
    if (record < 0 || record >= std::int64_t(records.size()) || column < 0) return;
    auto& cells = records[std::size_t(record)].cells;
    // Setting the value a cell already has must leave its source alone, or its original quoting
    // could be lost.
    if (column < std::int64_t(cells.size()) && cells[std::size_t(column)].value == text) return;
    // Grows a short record with blanks up to the column: setting column 3 of the record "a" to x
    // writes "a,,,x".
    if (std::int64_t(cells.size()) <= column) cells.resize(std::size_t(column) + 1);
    auto& cell = cells[std::size_t(column)];
    cell.value = text;
    cell.source.reset();
}

void SheetGrid::rename(std::int64_t column, const std::string& name) {
    if (records.empty()) records.push_back({{}, lineEnd});
    setRecord(0, column, name);
}

void SheetGrid::insertRow(std::int64_t at) {
    if (records.empty()) records.push_back({{Cell{}}, lineEnd});
    Record fresh{std::vector<Cell>(std::size_t(std::max<std::int64_t>(columnCount(), 1))), lineEnd};
    // The lower bound of 1 keeps the header first, whatever row is asked for.
    std::int64_t index = std::clamp<std::int64_t>(at + 1, 1, std::int64_t(records.size()));
    // Appending after a record without an end gives that record a line end and leaves the new one
    // without: "h,k\n1,2" becomes "h,k\n1,2\n,". Otherwise both rows would run together on one
    // line.
    if (index == std::int64_t(records.size()) && records.back().end.empty()) {
        records.back().end = lineEnd;
        fresh.end.clear();
    }
    records.insert(records.begin() + index, std::move(fresh));
}

void SheetGrid::deleteRow(std::int64_t row) {
    if (row < 0 || row + 1 >= std::int64_t(records.size())) return;
    bool last = row + 2 == std::int64_t(records.size());
    // Read before the erase. When the last record had no end, the one that becomes last loses its
    // own, so "h\n1\n2" without its last row is "h\n1" and still ends without a break.
    bool endless = records[std::size_t(row) + 1].end.empty();
    records.erase(records.begin() + row + 1);
    if (last && endless) records.back().end.clear();
}

void SheetGrid::insertColumn(std::int64_t at, const std::string& name) {
    if (records.empty()) records.push_back({{}, lineEnd});
    std::int64_t k = std::clamp<std::int64_t>(at, 0, columnCount());
    auto& header = records.front().cells;
    // The header is padded so that the name lands at its own column even when data rows are wider.
    if (std::int64_t(header.size()) < k) header.resize(std::size_t(k));
    header.insert(header.begin() + k, Cell{name, false});
    for (std::size_t r = 1; r < records.size(); ++r) {
        auto& cells = records[r].cells;
        // Rows that end before the new column are left as they are, since a missing cell already
        // reads as blank; adding a column at the far right changes the header alone.
        if (std::int64_t(cells.size()) > k) cells.insert(cells.begin() + k, Cell{});
    }
}

void SheetGrid::deleteColumn(std::int64_t column) {
    std::int64_t columns = columnCount();
    // The last remaining column cannot be deleted.
    if (column < 0 || column >= columns || columns <= 1 || records.empty()) return;
    for (auto& r : records)
        if (std::int64_t(r.cells.size()) > column) r.cells.erase(r.cells.begin() + column);
}

void SheetGrid::sort(std::int64_t column, bool ascending) {
    std::int64_t rows = rowCount();
    if (rows < 2) return;
    std::vector<SortKey> keys;
    keys.reserve(std::size_t(rows));
    // Keys are trimmed and parsed once per row here, not at every comparison.
    for (std::int64_t r = 0; r < rows; ++r) keys.emplace_back(value(r, column));
    std::vector<std::size_t> order(static_cast<std::size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    // Stable, so rows with equal keys keep their order in both directions.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return compareKeys(keys[a], keys[b], ascending) < 0; });
    std::vector<std::vector<Cell>> moved;
    moved.reserve(order.size());
    // Just the cells move; each line end stays at its place, so a last record without an end
    // remains the last. The separate vector is needed because writing straight into records would
    // overwrite rows not yet moved.
    for (auto i : order) moved.push_back(std::move(records[i + 1].cells));
    for (std::size_t i = 0; i < order.size(); ++i) records[i + 1].cells = std::move(moved[i]);
}

std::weak_ordering SheetGrid::compare(std::string_view a, std::string_view b, bool ascending) {
    return compareKeys(SortKey(a), SortKey(b), ascending);
}

// Gives each record its span of text lines, counted from 0, with the second number one past its
// last line. For a, then "x\ny", then b on LF ends, the spans are 0 to 1, 1 to 3 and 3 to 4.
std::vector<ArtifactChange::Range> SheetGrid::recordLines() const {
    std::vector<ArtifactChange::Range> lines;
    lines.reserve(records.size());
    std::int64_t at = 0;
    for (const auto& r : records) {
        std::int64_t breaks = 0;
        for (const auto& cell : r.cells) {
            std::string text;
            // Breaks are counted in the written form, not the value, where a lone CR has been
            // turned into LF.
            writeCell(cell, text);
            breaks += std::count(text.begin(), text.end(), '\n');
        }
        lines.emplace_back(at, at + breaks + 1);
        // An end of CR alone does not advance the line, so the next record starts on the same one.
        at += breaks + (r.end.find('\n') != std::string::npos ? 1 : 0);
    }
    return lines;
}

// The results are record numbers, so 0 is the header and data row r appears as r + 1.
std::set<std::int64_t> SheetGrid::touchedRecords(const ArtifactChange& change) const {
    std::set<std::int64_t> touched;
    auto lines = recordLines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (change.touches(lines[i])) touched.insert(std::int64_t(i));
    return touched;
}

std::pair<SheetSelection::Range, SheetSelection::Range> SheetGrid::bounds(const SheetSelection& s) const {
    switch (s.kind) {
    case SheetSelection::Kind::cells: return {s.rowRange, s.columnRange};
    case SheetSelection::Kind::rows: return {s.rowRange, {0, std::max<std::int64_t>(columnCount() - 1, 0)}};
    case SheetSelection::Kind::columns:
        // The last data row is the record count minus 2. With no data rows this still gives 0 to
        // 0, so users of bounds must also check rowCount().
        return {{0, std::max<std::int64_t>(std::int64_t(records.size()) - 2, 0)}, s.columnRange};
    }
    return {};
}

bool SheetGrid::contains(const SheetSelection& s, std::int64_t row, std::int64_t column) const {
    auto [rows, columns] = bounds(s);
    return rows.first <= row && row <= rows.second && columns.first <= column && column <= columns.second;
}

std::string SheetGrid::label(const SheetSelection& s) {
    auto letters = [](std::int64_t c) { return CellRef::letters(long(c)); };
    switch (s.kind) {
    case SheetSelection::Kind::cells:
        if (s.rowRange.first == s.rowRange.second && s.columnRange.first == s.columnRange.second)
            return address(s.rowRange.first, s.columnRange.first);
        return address(s.rowRange.first, s.columnRange.first) + " to " + address(s.rowRange.second, s.columnRange.second);
    case SheetSelection::Kind::rows:
        if (s.rowRange.first == s.rowRange.second) return "Row " + shownRow(s.rowRange.first);
        return "Rows " + shownRow(s.rowRange.first) + " to " + shownRow(s.rowRange.second);
    case SheetSelection::Kind::columns:
        if (s.columnRange.first == s.columnRange.second) return "Column " + letters(s.columnRange.first);
        return "Columns " + letters(s.columnRange.first) + " to " + letters(s.columnRange.second);
    }
    return {};
}

// Goes row by row, left to right. Rows past the end are cut off, but columns past a record's end
// give blanks.
std::vector<std::string> SheetGrid::values(const SheetSelection& s) const {
    auto [rows, columns] = bounds(s);
    std::vector<std::string> out;
    for (std::int64_t r = std::max<std::int64_t>(rows.first, 0); r <= rows.second && r < rowCount(); ++r)
        for (std::int64_t c = columns.first; c <= columns.second; ++c) out.push_back(value(r, c));
    return out;
}

std::string SheetGrid::excerpt(const SheetSelection& s) const {
    auto [rows, columns] = bounds(s);
    std::string out;
    auto line = [&](std::int64_t record) {
        for (std::int64_t c = columns.first; c <= columns.second; ++c) {
            if (c > columns.first) out += ',';
            out += DelimitedText::quote(valueAt(record, c));
        }
        out += '\n';
    };
    // The header's cells for the selected columns come first, even when the selection holds data
    // rows alone. Commas separate the cells whatever the grid's own delimiter is.
    line(0);
    for (std::int64_t r = std::max<std::int64_t>(rows.first, 0); r <= rows.second && r < rowCount(); ++r) line(r + 1);
    return out;
}

std::optional<std::string> SheetGrid::footer(const SheetSelection& s) const {
    std::vector<SheetNumber> numbers;
    // Cells that do not read as numbers count neither in the sum nor in the cell count; with no
    // number at all there is no footer.
    for (const auto& text : values(s))
        if (auto n = SheetNumber::read(text)) numbers.push_back(std::move(*n));
    if (numbers.empty()) return std::nullopt;
    SheetDecimal total;
    for (const auto& n : numbers) total = total + n.value;
    return "Sum " + SheetNumber::format(total, numbers) + " \u00B7 " + std::to_string(numbers.size()) +
           (numbers.size() == 1 ? " cell" : " cells");
}

ArtifactSelection SheetGrid::artifactSelection(const SheetSelection& s) const {
    auto [rows, columns] = bounds(s);
    return ArtifactSelection{ArtifactCellsPart{rows, columns}, label(s), excerpt(s)};
}

}  // namespace morvane
