/*
 * Builds a spreadsheet or delimited file from rows and single cells, alone or on top of a
 * template, with a summary of what was done. `write` checks the request, then sends workbook
 * templates through the XLSX editor and everything else through an in-memory table. In both paths
 * rows are added before single cells are set, so a cell can overwrite a row that was just added.
 * The target format comes from the output name, not from the template, so a workbook can come out
 * as CSV and a CSV as a workbook.
 */
#include "MorvaneCore/Sheet/SheetWrite.h"

#include <algorithm>

#include "MorvaneCore/Attachments/AttachmentFormat.h"
#include "MorvaneCore/Office/CellRef.h"
#include "MorvaneCore/Attachments/DelimitedText.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/OfficeText.h"
#include "MorvaneCore/Attachments/TablePaste.h"
#include "MorvaneCore/Office/XLSXEditor.h"
#include "MorvaneCore/Office/XLSXMaker.h"

namespace morvane::SheetWrite {

namespace {

using Records = std::vector<std::vector<std::string>>;

AttachmentReadError error(std::string text) { return AttachmentReadError(std::move(text)); }

std::string withoutNUL(std::string_view text) {
    std::string out(text);
    std::erase(out, '\0');
    return out;
}

// Only an empty string counts as blank; a cell holding a space keeps its row.
bool hasText(const std::vector<std::string>& row) {
    return std::any_of(row.begin(), row.end(), [](const std::string& t) { return !t.empty(); });
}

// A row wider than the sheet's last column would write references no spreadsheet reads.
std::expected<void, AttachmentReadError> checkWidth(const Records& rows) {
    // lastColumn counts from zero, hence the one added: 16384 cells still fit. The message counts
    // rows from 1, as a sheet does.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].size() > static_cast<std::size_t>(CellRef::lastColumn) + 1)
            return std::unexpected(error("Row " + std::to_string(i + 1) +
                                         " has more than 16384 cells, past the sheet's last column XFD; split it."));
    return {};
}

// The count covers all cells but at most eight references are listed, so ten cells read "10 cells
// set" with eight names.
std::string cellsSentence(const std::vector<CellValue>& cells) {
    std::string refs;
    for (std::size_t i = 0; i < cells.size() && i < 8; ++i) refs += (i ? ", " : "") + cells[i].ref;
    return std::to_string(cells.size()) + (cells.size() == 1 ? " cell" : " cells") + " set (" + refs + ").";
}

std::string joined(const std::vector<std::string>& sentences) {
    std::string out;
    for (std::size_t i = 0; i < sentences.size(); ++i) out += (i ? " " : "") + sentences[i];
    return out;
}

std::expected<std::string, AttachmentReadError> delimitedBytes(const Records& rows, Target target) {
    if (target == Target::csv) return DelimitedText::csv(rows);
    return TablePaste::tsv(rows) + "\n";
}

// Edits the template's own workbook, then saves it, or reads the edited sheet back as a table for
// CSV and TSV. The first failure ends the call with the editor's error, and no bytes are returned.
std::expected<Outcome, AttachmentReadError> fromWorkbook(const Template& from, const Request& request,
                                                         const Records& rows, Target target) {
    auto editor = XLSXEditor::open(from.data);
    if (!editor) return std::unexpected(editor.error());
    if (request.sheet && !request.sheet->empty()) {
        if (auto selected = editor->select(*request.sheet); !selected) return std::unexpected(selected.error());
    }
    // Read before any write, so the summary names the header as it stood in the template, even if
    // the rows or cells change it.
    const auto headerRow = editor->headerRow();
    const auto headers = editor->headers();
    // Two layers of result: an outer error means the append failed, while an empty inner range
    // means there is no row span to report and its sentence is left out.
    auto range = editor->append(rows);
    if (!range) return std::unexpected(range.error());
    // The headers change only through writes at or above the header row, or while no row
    // has two values yet; otherwise the last reading stands.
    std::map<long, std::string> current;
    std::optional<long> currentRow;
    // Starts true so that the first cell reads the headers after the append.
    bool stale = true;
    for (const auto& cell : request.cells) {
        auto ref = CellRef::parse(cell.ref);
        if (!ref) return std::unexpected(error(cell.ref + " isn’t a cell reference like B2."));
        if (stale) {
            current = editor->headers();
            currentRow = editor->headerRow();
        }
        // Decided for the next cell, before this one is written. With two headers in row 3,
        // setting B3 forces a fresh reading and setting B4 does not.
        stale = !currentRow || current.size() < 2 || ref->row <= *currentRow;
        std::optional<std::string> header;
        // A column without a header passes none to the editor.
        if (auto h = current.find(ref->column); h != current.end()) header = h->second;
        if (auto set = editor->set(*ref, withoutNUL(cell.value), header); !set) return std::unexpected(set.error());
    }

    std::vector<std::string> sentences;
    const std::string sheetName = editor->sheet().name;
    if (*range) {
        const auto [first, last] = **range;
        // Both ends are included: rows 5 to 7 are three.
        const long n = last - first + 1;
        std::string sentence = std::to_string(n) + (n == 1 ? " row" : " rows") + " added on sheet \"" + sheetName + "\" (";
        sentence += n == 1 ? "row " + std::to_string(first) : "rows " + std::to_string(first) + " to " + std::to_string(last);
        sentence += ")";
        if (headerRow) {
            std::string list;
            std::size_t shown = 0;
            for (const auto& [column, text] : headers) {
                // Twelve headers at most are listed; the ellipsis below appears from the
                // thirteenth on.
                if (shown == 12) break;
                list += (shown ? ", " : "") + CellRef::letters(column) + " " + text;
                ++shown;
            }
            if (headers.size() >= 13) list += ", …";
            sentence += " under the header in row " + std::to_string(*headerRow) + " (" + list + ")";
        }
        sentences.push_back(sentence + ".");
    }
    if (!request.cells.empty()) sentences.push_back(cellsSentence(request.cells));

    if (target == Target::xlsx) {
        auto saved = editor->save();
        if (!saved) return std::unexpected(saved.error());
        sentences.push_back("Everything else in " + from.name + " is as it was.");
        return Outcome{std::move(*saved), joined(sentences)};
    }
    // The table is read after the edits, so the output holds the template's rows as well as the
    // new ones.
    auto table = editor->table();
    if (!table) return std::unexpected(table.error());
    auto bytes = delimitedBytes(*table, target);
    if (!bytes) return std::unexpected(bytes.error());
    // The first row is taken as the header. The empty case is split off because the unsigned
    // subtraction would wrap.
    const std::size_t k = table->empty() ? 0 : table->size() - 1;
    std::string summary = "Sheet \"" + sheetName + "\" of " + from.name + " as " + (target == Target::csv ? "CSV" : "TSV") +
                          ", " + std::to_string(k) + " rows under its header. " + joined(sentences);
    return Outcome{std::move(*bytes), std::move(summary)};
}

// Works on records in memory: drops blank rows at the end, appends the new rows, applies the
// cells, then writes the target format. `records` is empty when there is no template, and
// `sourceName` decides which summary is given.
std::expected<Outcome, AttachmentReadError> fromTable(Records records, const Request& request, Records rows,
                                                      Target target, const std::optional<std::string>& sourceName) {
    const std::size_t startCount = records.size();
    while (!records.empty() && !hasText(records.back())) records.pop_back();
    // Counted after the trailing blank rows are gone: with three records left, new rows start at
    // 4.
    const std::size_t firstNew = records.size() + 1;
    if (records.empty()) {
        // With nothing to append to, the new rows become the table and their first row with text
        // its header. Blank rows are dropped here as in the other branch.
        std::erase_if(rows, [](const std::vector<std::string>& row) { return !hasText(row); });
        records = std::move(rows);
    } else {
        records.reserve(records.size() + rows.size());
        for (auto& row : rows)
            if (hasText(row)) records.push_back(std::move(row));
    }
    for (const auto& cell : request.cells) {
        auto ref = CellRef::parse(cell.ref);
        if (!ref) return std::unexpected(error(cell.ref + " isn’t a cell reference like B2."));
        // Rows count from 1 and columns from 0, so B2 is records[1][1].
        const auto row = static_cast<std::size_t>(ref->row), column = static_cast<std::size_t>(ref->column);
        // Both resizes fill the gap with blanks: setting D4 in a one-row table makes four rows,
        // the last with four cells. Without them the index would run past the end.
        if (records.size() < row) records.resize(row);
        auto& record = records[row - 1];
        if (record.size() <= column) record.resize(column + 1);
        record[column] = withoutNUL(cell.value);
    }

    const std::size_t total = records.size();
    std::string summary;
    if (sourceName) {
        // `total` is taken after the cells are set, so rows that a cell made count too. With
        // firstNew 4 and total 6, three were added; with total 3 the test keeps the unsigned
        // subtraction from wrapping.
        const std::size_t added = total >= firstNew ? total - firstNew + 1 : 0;
        summary = std::to_string(added) + (total == firstNew ? " row" : " rows") + " added under the " +
                  std::to_string(startCount) + (startCount == 1 ? " row" : " rows") + " of " + *sourceName +
                  (total >= firstNew ? " (from row " + std::to_string(firstNew) + ")." : ".");
    } else if (total > 0) {
        // Counts the filled cells of the first row, so gaps in the header are not columns here.
        const auto headerColumns = std::count_if(records[0].begin(), records[0].end(), [](const std::string& t) { return !t.empty(); });
        summary = std::to_string(total - 1) + (total == 2 ? " row" : " rows") + " under a header of " +
                  std::to_string(headerColumns) + " columns.";
    } else {
        summary = "An empty sheet.";
    }
    if (!request.cells.empty()) {
        summary += " " + std::to_string(request.cells.size()) + (request.cells.size() == 1 ? " cell" : " cells") + " set.";
    }

    if (target == Target::xlsx) {
        // Checked after the cells are set, since a cell can widen a row too. CSV and TSV output
        // has no such limit.
        if (auto wide = checkWidth(records); !wide) return std::unexpected(wide.error());
        auto bytes = XLSXMaker::make(records, request.sheet.value_or("Sheet1"));
        if (!bytes) return std::unexpected(bytes.error());
        return Outcome{std::move(*bytes), std::move(summary)};
    }
    auto bytes = delimitedBytes(records, target);
    if (!bytes) return std::unexpected(bytes.error());
    return Outcome{std::move(*bytes), std::move(summary)};
}

}  // namespace

// Picks the format from the extension, in any letter case, of the last path component. A name that
// begins with its only dot, such as ".csv", has no extension and is refused.
std::expected<Target, AttachmentReadError> target(std::string_view name) {
    auto slash = name.rfind('/');
    std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    auto dot = last.rfind('.');
    std::string extension, base(name);
    if (dot != std::string_view::npos && dot > 0) {
        extension = Text::lowercased(last.substr(dot + 1));
        // Cuts the extension but keeps the folders: "out/report.xls" loses four characters, and
        // the message suggests "out/report.xlsx".
        base = std::string(name.substr(0, name.size() - (last.size() - dot)));
    }
    if (extension == "xlsx") return Target::xlsx;
    if (extension == "csv") return Target::csv;
    if (extension == "tsv") return Target::tsv;
    for (const char* readOnly : {"xls", "xlsm", "xlsb", "ods", "numbers", "fods"}) {
        if (extension == readOnly)
            return std::unexpected(error("Morvane can’t write ." + extension + " files; it reads them only. Write " + base +
                                         ".xlsx instead (most sites that take ." + extension +
                                         " take .xlsx too) and tell the user it is an .xlsx."));
    }
    return std::unexpected(error("write_sheet makes .xlsx or .csv files. For other text files use write_file."));
}

// The cheap refusals come first: the name and row count are checked before any text is scanned or
// a template opened.
std::expected<Outcome, AttachmentReadError> write(Request request) {
    auto chosen = target(request.name);
    if (!chosen) return std::unexpected(chosen.error());
    // Counts the request's rows, blank ones included, but not those of the template.
    if (request.rows.size() > maxRows)
        return std::unexpected(error("That is more than " + std::to_string(maxRows) + " rows; split it into several files."));
    // The table is the largest thing here: it is cleaned where it lies and handed on, never copied.
    Records rows = std::move(request.rows);
    for (auto& row : rows)
        for (auto& text : row)
            if (text.find('\0') != std::string::npos) std::erase(text, '\0');
    if (rows.empty() && request.cells.empty()) return std::unexpected(error("write_sheet needs rows or cells to write."));

    if (request.from) {
        // A reference into `request`, which outlives the calls below; only its rows have been
        // moved out.
        const Template& from = *request.from;
        const AttachmentFormat format = classifyAttachment(from.name);
        // The ZIP signature shows a workbook under another name, so a misnamed template still goes
        // to the editor. ODS files are ZIP archives too, hence their exclusion in the next test.
        const bool zipped = from.data.size() >= 4 && from.data.compare(0, 4, "PK\x03\x04") == 0;
        if (format == AttachmentFormat::xlsx || (format != AttachmentFormat::ods && zipped))
            return fromWorkbook(from, request, rows, *chosen);
        if (format == AttachmentFormat::plainText || format == AttachmentFormat::csv || format == AttachmentFormat::tsv) {
            std::string text = OfficeText::repairUTF8(from.data);
            const char delimiter = DelimitedText::sniffDelimiter(text);
            std::string_view body = text;
            // A byte order mark left in place would become part of the first cell's text.
            if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
            return fromTable(DelimitedText::parse(body, delimiter), request, std::move(rows), *chosen, from.name);
        }
        return std::unexpected(error(from.name + " can’t be used as a template: Morvane edits .xlsx and .csv files. " +
                                     "Read it with read_attachment, then call write_sheet without from, with its header as the first row."));
    }
    return fromTable({}, request, std::move(rows), *chosen, std::nullopt);
}

}  // namespace morvane::SheetWrite
