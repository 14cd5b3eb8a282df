#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneCore/Artifacts/MobileArtifacts.h"

namespace morvane {

// A selection in a sheet: a rectangle of data cells, whole data rows or whole columns. Bounds
// are closed ranges; the unused range of a rows or columns selection stays {0, 0}.
struct SheetSelection {
    enum class Kind { cells, rows, columns };
    using Range = std::pair<std::int64_t, std::int64_t>;
    Kind kind = Kind::cells;
    Range rowRange{0, 0};
    Range columnRange{0, 0};

    static SheetSelection cells(Range rows, Range columns) { return {Kind::cells, rows, columns}; }
    static SheetSelection rows(Range rows) { return {Kind::rows, rows, {0, 0}}; }
    static SheetSelection columns(Range columns) { return {Kind::columns, {0, 0}, columns}; }
    static SheetSelection cell(std::int64_t row, std::int64_t column) { return cells({row, row}, {column, column}); }
    static SheetSelection range(std::pair<std::int64_t, std::int64_t> from, std::pair<std::int64_t, std::int64_t> to);
    bool operator==(const SheetSelection&) const = default;
};

// One sheet file (comma, semicolon, tab or bar separated) while it is edited. Every field keeps
// the characters it was read from, so records no edit touched are written back byte for byte.
struct SheetGrid {
    struct Cell {
        std::string value;
        bool quoted = false;
        std::optional<std::string> source;  // exactly as it stood; none once changed
        Cell() = default;
        Cell(std::string value, bool quoted) : value(std::move(value)), quoted(quoted) {}
        Cell(std::string value, bool quoted, std::optional<std::string> source)
            : value(std::move(value)), quoted(quoted), source(std::move(source)) {}
        bool operator==(const Cell&) const = default;
    };
    struct Record {
        std::vector<Cell> cells;
        std::string end;  // "\n", "\r\n", "\r" or "" for a last record without one
        bool operator==(const Record&) const = default;
    };

    std::vector<Record> records;
    char delimiter = ',';
    bool bom = false;
    std::string lineEnd = "\n";

    SheetGrid() = default;
    explicit SheetGrid(std::string_view csv, std::optional<char> delimiter = std::nullopt);
    bool operator==(const SheetGrid&) const = default;

    std::string csv() const;

    std::int64_t columnCount() const;
    std::int64_t rowCount() const { return records.empty() ? 0 : std::int64_t(records.size()) - 1; }
    std::vector<std::string> header() const { return row(-1); }
    std::vector<std::string> row(std::int64_t row) const;
    const std::string& value(std::int64_t row, std::int64_t column) const { return valueAt(row + 1, column); }
    const std::string& valueAt(std::int64_t record, std::int64_t column) const;
    bool isNumeric(std::int64_t column) const;
    static std::string address(std::int64_t row, std::int64_t column);
    // One width in points per header column, from the header and the first 200 rows.
    std::vector<double> columnWidths() const;

    void set(std::int64_t row, std::int64_t column, const std::string& value) { setRecord(row + 1, column, value); }
    void rename(std::int64_t column, const std::string& name);
    void insertRow(std::int64_t at);
    void deleteRow(std::int64_t row);
    void insertColumn(std::int64_t at, const std::string& name);
    void deleteColumn(std::int64_t column);
    void sort(std::int64_t column, bool ascending);
    static std::weak_ordering compare(std::string_view a, std::string_view b, bool ascending);

    std::vector<ArtifactChange::Range> recordLines() const;
    std::set<std::int64_t> touchedRecords(const ArtifactChange& change) const;

    std::pair<SheetSelection::Range, SheetSelection::Range> bounds(const SheetSelection& s) const;
    bool contains(const SheetSelection& s, std::int64_t row, std::int64_t column) const;
    static std::string label(const SheetSelection& s);
    std::vector<std::string> values(const SheetSelection& s) const;
    std::string excerpt(const SheetSelection& s) const;
    std::optional<std::string> footer(const SheetSelection& s) const;
    ArtifactSelection artifactSelection(const SheetSelection& s) const;

private:
    void setRecord(std::int64_t record, std::int64_t column, const std::string& value);
    std::string write(const Record& record) const;
    void writeCell(const Cell& cell, std::string& out) const;
};

}  // namespace morvane
