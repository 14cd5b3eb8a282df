#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// A cell reference: 0-based column (A is 0), 1-based row as written ("B2" is column 1, row 2).
struct CellRef {
    long column = 0;
    long row = 1;

    static constexpr long lastColumn = 16383;   // XFD
    static constexpr long lastRow = 1048576;

    CellRef() = default;
    CellRef(long column, long row) : column(column), row(row) {}

    // Accepts "B2", "b2", "$B$2"; nothing for anything else or outside A1:XFD1048576.
    static std::optional<CellRef> parse(std::string_view text);
    static std::string letters(long column);
    // Leading letters in bijective base 26, 0-based ("A" is 0, "AA" is 26); nothing when the
    // text does not begin with a letter.
    static std::optional<long> columnNumber(std::string_view letters);
    std::string name() const;

    bool operator==(const CellRef&) const = default;
};

}  // namespace morvane

template <>
struct std::hash<morvane::CellRef> {
    std::size_t operator()(const morvane::CellRef& r) const noexcept {
        return std::hash<long>()(r.column) * 1000003u ^ std::hash<long>()(r.row);
    }
};
