/*
 * Cuts a header and a run of data rows out of a table and renders the same cut twice, as quoted
 * tab-separated text and as an HTML table. The cut is clamped to the rows there are, never
 * refused, and a one-line summary says what it holds.
 */
#include "MorvaneCore/Attachments/TablePaste.h"

#include <algorithm>

namespace morvane::TablePaste {

std::string tsv(const std::vector<std::vector<std::string>>& records) {
    std::string out;
    for (std::size_t r = 0; r < records.size(); ++r) {
        if (r) out += '\n';
        const auto& record = records[r];
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i) out += '\t';
            const std::string& field = record[i];
            // A field with a tab, line break or quote is wrapped in quotes and its own quotes are
            // doubled, or it would split into more cells: a"b becomes "a""b".
            if (field.find_first_of("\t\n\r\"") == std::string::npos) {
                out += field;
                continue;
            }
            out += '"';
            for (char c : field) {
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
        }
    }
    return out;
}

std::string html(const std::vector<std::vector<std::string>>& records) {
    std::string out = "<table><tbody>";
    for (const auto& record : records) {
        out += "<tr>";
        for (const auto& cell : record) {
            out += "<td>";
            // A carriage return and line feed together make one break; a carriage return alone is
            // copied as it is.
            for (std::size_t i = 0; i < cell.size(); ++i) {
                char c = cell[i];
                if (c == '&') out += "&amp;";
                else if (c == '<') out += "&lt;";
                else if (c == '>') out += "&gt;";
                else if (c == '"') out += "&quot;";
                else if (c == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') {
                    out += "<br>";
                    ++i;
                } else if (c == '\n') out += "<br>";
                else out += c;
            }
            out += "</td>";
        }
        out += "</tr>";
    }
    return out + "</tbody></table>";
}

Paste make(const AttachmentTable& table, bool header, std::optional<std::int64_t> from, std::optional<std::int64_t> count) {
    const auto& rows = table.rows;
    const auto dataRows = static_cast<std::int64_t>(table.dataRowCount());
    const std::int64_t wanted = count ? std::max<std::int64_t>(*count, 0) : dataRows;
    // Data rows count from 1, since index 0 of rows is the header, which stays out of the count
    // even when it isn't pasted.
    const std::int64_t start = from && *from >= 2 ? *from : 1;
    // With 10 data rows, from 8 and count 5, this is min(5, 10 - 8 + 1) = 3, so rows 8 to 10; a
    // start past the end gives 0.
    const std::int64_t chosen = dataRows < start ? 0 : std::min(wanted, dataRows - start + 1);
    const bool withHeader = header && !rows.empty();
    const auto columns = table.columnCount();
    std::vector<std::vector<std::string>> pasted;
    if (withHeader) pasted.push_back(rows.front());
    for (std::int64_t i = 0; i < chosen; ++i) pasted.push_back(rows[static_cast<std::size_t>(start + i)]);
    // Short rows are filled with empty cells before either form is rendered, so no line has fewer
    // than the table's columns.
    for (auto& row : pasted)
        if (row.size() < columns) row.resize(columns);
    std::string part;
    if (chosen == 0) part = withHeader ? "the header" : "no rows";
    else part = std::string(withHeader ? "the header and " : "") +
                (chosen == 1 ? "row " + std::to_string(start) : "rows " + std::to_string(start) + "\u2013" + std::to_string(start + chosen - 1));
    const auto rowCount = static_cast<std::int64_t>(pasted.size());
    std::string summary = std::to_string(rowCount) + (rowCount == 1 ? " row" : " rows") + " \u00D7 " + std::to_string(columns) +
                          (columns == 1 ? " column" : " columns") + " (" + part + ")";
    return {tsv(pasted), html(pasted), rowCount, static_cast<std::int64_t>(columns), std::move(summary)};
}

}  // namespace morvane::TablePaste
