#pragma once
// Tables as the workbook code reads and writes them.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Office/OfficeText.h"
#include "MorvaneCore/Office/ZipWriter.h"

namespace morvane::fuzz {

using Table = std::vector<std::vector<std::string>>;

// Grids past this many cells are read but not written back: writing them shows nothing new.
inline constexpr std::size_t roundTripCells = 10'000;

// The text a cell can hold in XML: characters XML forbids are left out, as the writer does.
inline std::string storable(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b >= 0x20 || b == '\t' || b == '\n' || b == '\r') out += text[i];
            ++i;
            continue;
        }
        std::size_t start = i;
        char32_t c = OfficeText::decodeAt(text, i);
        if (c != 0xFFFE && c != 0xFFFF) out.append(text, start, i - start);
    }
    return out;
}

// The grid a sheet of these cells reads as: rows up to the last filled one, each as wide as
// the widest filled column.
inline Table grid(const Table& rows) {
    std::size_t height = 0, width = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].empty()) {
                height = r + 1;
                width = std::max(width, c + 1);
            }
    Table out(height, std::vector<std::string>(width));
    for (std::size_t r = 0; r < height; ++r)
        for (std::size_t c = 0; c < rows[r].size() && c < width; ++c) out[r][c] = rows[r][c];
    return out;
}

inline std::size_t cellCount(const Table& table) {
    std::size_t n = 0;
    for (const auto& row : table) n += row.size();
    return n;
}

// The parts an input stands for: its text up to the first line "@@ <entry name>" is the main
// part, and each such line starts the part of that name.
inline void placeParts(std::string_view input, std::string_view main, std::map<std::string, std::string, std::less<>>& parts) {
    constexpr std::string_view marker = "\n@@ ";
    std::size_t end = input.find(marker);
    parts[std::string(main)] = std::string(input.substr(0, end));
    while (end != std::string_view::npos) {
        const std::size_t nameStart = end + marker.size();
        const std::size_t nameEnd = input.find('\n', nameStart);
        const std::string_view name = input.substr(nameStart, nameEnd == std::string_view::npos ? std::string_view::npos : nameEnd - nameStart);
        end = nameEnd == std::string_view::npos ? nameEnd : input.find(marker, nameEnd);
        std::string_view body;
        if (nameEnd != std::string_view::npos)
            body = input.substr(nameEnd + 1, end == std::string_view::npos ? std::string_view::npos : end - nameEnd - 1);
        if (!name.empty()) parts[std::string(name)] = std::string(body);
    }
}

// The workbook an input stands for. A ZIP stands for itself. Any other text is the first
// sheet's XML, optionally followed by parts that each start on a line "@@ <entry name>", put
// into a small template workbook uncompressed, so that mutations reach the XML itself.
inline std::string package(std::string_view input) {
    if (input.starts_with("PK")) return std::string(input);
    std::map<std::string, std::string, std::less<>> parts{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Notes\" sheetId=\"2\" r:id=\"rId2\"/>"
         "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Target=\"/xl/worksheets/sheet2.xml\"/>"
         "<Relationship Id=\"rId3\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId4\" Target=\"styles.xml\"/>"
         "</Relationships>"},
        {"xl/sharedStrings.xml",
         "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<si><t>Name</t></si><si><t>Phone</t></si><si><r><t>rich </t></r><r><t>text</t></r></si></sst>"},
        {"xl/styles.xml",
         "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<numFmts><numFmt numFmtId=\"164\" formatCode=\"@\"/></numFmts><cellXfs><xf numFmtId=\"0\"/>"
         "<xf numFmtId=\"49\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>"},
        {"xl/worksheets/sheet2.xml",
         "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c></row></sheetData></worksheet>"},
    };
    placeParts(input, "xl/worksheets/sheet1.xml", parts);
    ZipWriter zip;
    for (const auto& [name, body] : parts) zip.add(name, body, ZipWriter::Method::stored);
    return zip.finish();
}

}  // namespace morvane::fuzz
