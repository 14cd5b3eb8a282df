/*
 * Builds a small xlsx package in memory from a grid of strings. make turns the grid into a
 * worksheet part, adds the fixed parts that a workbook needs, and passes them one by one to a
 * ZipWriter. The parts refer to one another by path, relationship id and style index, so a change
 * to one of these must be repeated where it is used. Whether a cell becomes a number or text is
 * decided in worksheet, from the header above it and the text itself.
 */
#include "MorvaneCore/Office/XLSXMaker.h"

#include <algorithm>

#include <fmt/format.h>

#include "MorvaneCore/Office/CellRef.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/OfficeText.h"
#include "MorvaneCore/Office/SheetValue.h"
#include "MorvaneCore/Office/SheetXML.h"
#include "MorvaneCore/Office/ZipWriter.h"

namespace morvane::XLSXMaker {

namespace {

constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view mainNS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves both as the namespace of the r: prefix and as the stem of the relationship types, which
// append names such as /worksheet to it.
constexpr std::string_view docRelNS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view pkgRelNS = "http://schemas.openxmlformats.org/package/2006/relationships";

// Starts from true and is cleared by the first scalar that is neither a plus sign nor a number
// character. Empty text would count as numeric, but worksheet skips empty cells before asking.
bool looksNumeric(std::string_view text) {
    bool all = true;
    OfficeText::forEachScalar(text, [&](char32_t c, std::size_t, std::size_t) {
        if (c != '+' && !OfficeText::isNumber(c)) all = false;
    });
    return all;
}

// Measures the grid first, because the dimension and the column widths stand before the cell data
// in the sheet. Rows may have different lengths; the widest one sets the column count.
std::string worksheet(const std::vector<std::vector<std::string>>& rows) {
    std::size_t columns = 0;
    // One-based number of the last row that holds some text, with 0 meaning none so far.
    std::size_t lastUsed = 0;
    std::size_t cells = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        columns = std::max(columns, rows[i].size());
        cells += rows[i].size();
        if (std::any_of(rows[i].begin(), rows[i].end(), [](const std::string& t) { return !t.empty(); }))
            lastUsed = i + 1;
    }
    // A grid without any text still needs a valid range, since row 0 does not exist in a cell
    // reference.
    if (lastUsed == 0) lastUsed = 1;
    // Three columns with text last seen in row 5 give A1:C5: letters counts from zero, so the last
    // column is passed as 2. Trailing rows of empty strings do not widen the range.
    std::string range = columns == 0 ? std::string("A1")
                                     : "A1:" + CellRef::letters(static_cast<long>(columns) - 1) + std::to_string(lastUsed);

    std::vector<std::string> letters(columns);
    for (std::size_t c = 0; c < columns; ++c) letters[c] = CellRef::letters(static_cast<long>(c));
    std::vector<std::optional<std::string>> headers(columns);
    // Columns that reach beyond the header row keep false, so their values may still become
    // numbers.
    std::vector<bool> keepsText(columns, false);
    if (!rows.empty()) {
        for (std::size_t c = 0; c < rows[0].size(); ++c) {
            headers[c] = rows[0][c];
            keepsText[c] = SheetValue::headerKeepsText(rows[0][c]);
        }
    }

    std::string out;
    out.reserve(512 + columns * 64 + rows.size() * 24 + cells * 48);
    out += declaration;
    out += fmt::format("<worksheet xmlns=\"{}\" xmlns:r=\"{}\">", mainNS, docRelNS);
    out += "<dimension ref=\"" + range + "\"/>";
    if (rows.size() >= 2)
        out += "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" "
               "activePane=\"bottomLeft\" state=\"frozen\"/></sheetView></sheetViews>";
    else
        out += "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
    out += "<sheetFormatPr defaultRowHeight=\"15\"/>";
    // The cols element must hold at least one col, so it is left out altogether when the grid has
    // no columns.
    if (columns >= 1) {
        out += "<cols>";
        // One pass over the cells given: a short row adds nothing to the columns it lacks.
        std::vector<std::size_t> longest(columns, 0);
        for (const auto& row : rows)
            for (std::size_t c = 0; c < row.size(); ++c)
                if (!row[c].empty()) longest[c] = std::max(longest[c], Text::graphemeCount(row[c]));
        for (std::size_t c = 0; c < columns; ++c) {
            // Ten characters give 10 * 1.1 + 2 = 13.0. An empty column would get 2 and is raised
            // to 8.0, while 53 characters would get 60.3 and are cut to 60.0.
            double width = std::clamp(static_cast<double>(longest[c]) * 1.1 + 2, 8.0, 60.0);
            out += fmt::format("<col min=\"{0}\" max=\"{0}\" width=\"{1:.1f}\" customWidth=\"1\"/>", c + 1, width);
        }
        out += "</cols>";
    }
    out += "<sheetData>";
    // These are positions in the cellXfs list that styles writes: 1 is the bold font, 2 the text
    // format. Reordering that list changes how cells look unless these change too.
    static const std::optional<std::string> bold = "1", textFormat = "2", none;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // An empty row writes no element, yet the numbering comes from i, so the rows after it
        // keep their place. Skipped empty cells work the same way through j.
        if (row.empty()) continue;
        const std::string number = std::to_string(i + 1);
        out += "<row r=\"" + number + "\">";
        for (std::size_t j = 0; j < row.size(); ++j) {
            const std::string& text = row[j];
            if (text.empty()) continue;
            const std::string ref = letters[j] + number;
            // Headers are text even when they look like numbers, so a heading of 2024 stays a
            // label.
            if (i == 0) {
                SheetXML::appendCell(out, ref, SheetValue::text(text), bold, "");
                continue;
            }
            auto plain = SheetValue::plainNumber(text);
            if (!keepsText[j] && plain) {
                SheetXML::appendCell(out, ref, SheetValue::number(*plain), none, "");
            } else {
                // Digits that stay text get the text format, so that a spreadsheet program does
                // not turn them into a number when the cell is edited. In a column that keeps
                // text, 42 is written as text with style 2, while ordinary words get no style.
                bool numeric = plain.has_value() || looksNumeric(text);
                SheetXML::appendCell(out, ref, SheetValue::text(text), numeric ? textFormat : none, "");
            }
        }
        out += "</row>";
    }
    out += "</sheetData>";
    out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    out += "</worksheet>";
    return out;
}

// The two defaults cover files by extension; the overrides name the parts with a type of their
// own. Each PartName is a path from make with a leading slash, so renaming a part there means
// renaming it here.
std::string contentTypes() {
    std::string out(declaration);
    out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           "<Override PartName=\"/docProps/core.xml\" "
           "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
           "<Override PartName=\"/docProps/app.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
           "</Types>";
    return out;
}

// Arguments fill the braces in order, and the stems differ on purpose: the core properties type
// belongs to the package namespace, the other two to the office document one.
std::string packageRelationships() {
    return fmt::format(
        "{}<Relationships xmlns=\"{}\">"
        "<Relationship Id=\"rId1\" Type=\"{}/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"{}/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"{}/extended-properties\" Target=\"docProps/app.xml\"/>"
        "</Relationships>",
        declaration, pkgRelNS, docRelNS, pkgRelNS, docRelNS);
}

std::string coreProperties() {
    return std::string(declaration) +
           "<cp:coreProperties "
           "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dc:creator>Morvane</dc:creator></cp:coreProperties>";
}

std::string appProperties() {
    return std::string(declaration) +
           "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
           "<Application>Morvane</Application></Properties>";
}

// The sheet name is escaped because it lands inside an attribute. The r:id must match the
// worksheet's id in workbookRelationships, and the single workbookView is the one that
// workbookViewId 0 in the worksheet points to.
std::string workbook(std::string_view name) {
    return fmt::format(
        "{}<workbook xmlns=\"{}\" xmlns:r=\"{}\"><bookViews><workbookView/></bookViews>"
        "<sheets><sheet name=\"{}\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
        declaration, mainNS, docRelNS, SheetXML::escape(name));
}

// Targets are relative to the xl folder, where the workbook lies. These ids are separate from
// those in packageRelationships, so rId1 may occur in both.
std::string workbookRelationships() {
    return fmt::format(
        "{}<Relationships xmlns=\"{}\">"
        "<Relationship Id=\"rId1\" Type=\"{}/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"{}/styles\" Target=\"styles.xml\"/>"
        "</Relationships>",
        declaration, pkgRelNS, docRelNS, docRelNS);
}

// Cells pick a format by its position in cellXfs, and each format picks its font by position in
// fonts. The first two fills are reserved by spreadsheet programs, so both are written although
// the formats use just fill 0. Number format 49 is the built-in text format.
std::string styles() {
    return fmt::format(
        "{}<styleSheet xmlns=\"{}\">"
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"3\">"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
        "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
        "</cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>",
        declaration, mainNS);
}

}  // namespace

std::expected<std::string, AttachmentReadError> make(const std::vector<std::vector<std::string>>& rows,
                                                     std::string_view sheetName) {
    // The name goes through sheetName first, and the workbook part then uses that result rather
    // than the caller's string.
    const std::string name = SheetXML::sheetName(sheetName);
    ZipWriter zip;
    const std::pair<const char*, std::string> parts[] = {
        {"[Content_Types].xml", contentTypes()},
        {"_rels/.rels", packageRelationships()},
        {"docProps/core.xml", coreProperties()},
        {"docProps/app.xml", appProperties()},
        {"xl/workbook.xml", workbook(name)},
        {"xl/_rels/workbook.xml.rels", workbookRelationships()},
        {"xl/styles.xml", styles()},
        {"xl/worksheets/sheet1.xml", worksheet(rows)},
    };
    for (const auto& [path, text] : parts) {
        auto added = zip.add(path, text, ZipWriter::Method::deflated);
        // The first part that cannot be added ends the work, and the unfinished package is dropped
        // with the writer.
        if (!added) return std::unexpected(added.error());
    }
    return zip.finish();
}

}  // namespace morvane::XLSXMaker
