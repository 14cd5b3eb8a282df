/*
 * Reads a Word document by walking the direct children of its body in order and turning each
 * paragraph into a Markdown-like line. A table goes two ways: as Markdown rows among the lines, so
 * the text reads in document order, and as cells for a section of its own. Paragraph styles decide
 * the line prefixes, and the same paragraph conversion serves body text and table cells. The lines
 * and tables are then joined into sections by a function that other office readers can call.
 */
#include "MorvaneCore/Attachments/DOCXAttachmentReader.h"

#include <charconv>

#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/Attachments/OfficeReading.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/OfficeParts.h"

namespace morvane {

namespace {

// Appends text in document order, going down into elements it doesn't name, such as runs and
// links. Property elements are skipped whole because a paragraph's tab stops are also elements
// called "tab" and would otherwise add tab characters. Field instructions and deleted text are
// left out too.
void walk(const XMLNode& node, std::string& out) {
    for (const auto& item : node.items) {
        const auto* child = std::get_if<std::shared_ptr<XMLNode>>(&item);
        if (!child) continue;
        const auto& name = (*child)->name;
        if (name == "t") out += (*child)->allText();
        else if (name == "tab") out += '\t';
        else if (name == "br" || name == "cr") out += '\n';
        else if (name == "pPr" || name == "rPr" || name == "instrText" || name == "delText") continue;
        else walk(**child, out);
    }
}

}  // namespace

// The text section comes first and is present even with empty text when there are tables; with
// neither, the result is empty. Tables are numbered from 1 and their cells are moved, not copied.
std::vector<AttachmentSection> officeTextSections(std::string_view name, const std::vector<std::string>& lines,
                                                  std::vector<std::vector<std::vector<std::string>>> tables) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
    std::string text = AttachmentText::tidy(joined);
    std::vector<AttachmentSection> sections;
    if (text.empty() && tables.empty()) return sections;
    sections.emplace_back(AttachmentSection::Role::text, std::string(name), std::nullopt, std::move(text));
    for (std::size_t i = 0; i < tables.size(); ++i)
        sections.emplace_back(AttachmentSection::Role::sheet, "Table " + std::to_string(i + 1), std::nullopt, "",
                              AttachmentTable{std::move(tables[i])});
    return sections;
}

std::pair<std::string, bool> DOCXAttachmentReader::paragraph(const XMLNode& p) {
    std::string text;
    walk(p, text);
    std::string style;
    auto pPr = p.first("pPr");
    if (pPr)
        if (auto pStyle = pPr->first("pStyle")) {
            // The attribute is looked up with its usual prefix, then without one.
            auto v = pStyle->attr("w:val");
            if (!v) v = pStyle->attr("val");
            if (v) style = Text::lowercased(*v);
        }
    if (style == "title") return {"# " + text, true};
    // "heading2" gives "## " and "heading9" is held to six signs. A style such as "headingx" has
    // no number and falls through to the list test. Headings are settled before lists, so a
    // numbered heading doesn't become a bullet.
    if (style.starts_with("heading")) {
        std::string_view rest = std::string_view(style).substr(7);
        // from_chars doesn't accept a plus sign, so it is taken off first.
        if (rest.starts_with('+')) rest.remove_prefix(1);
        long long n = 0;
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
        if (!rest.empty() && error != std::errc::invalid_argument && end == rest.data() + rest.size()) {
            // from_chars leaves n unchanged when the number is too large, so the sign picks the
            // nearer end of the range.
            if (error == std::errc::result_out_of_range) n = rest.starts_with('-') ? 1 : 6;
            return {std::string(static_cast<std::size_t>(std::clamp<long long>(n, 1, 6)), '#') + " " + text, true};
        }
    }
    if ((pPr && pPr->first("numPr")) || style.find("list") != std::string::npos) return {"- " + text, false};
    return {text, false};
}

// Paragraphs of a cell are joined with a space, which keeps the cell on one line, and they keep
// their heading or bullet prefix. Rows aren't padded, so they may differ in length.
std::vector<std::vector<std::string>> DOCXAttachmentReader::table(const XMLNode& tbl) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& tr : tbl.all("tr")) {
        std::vector<std::string> row;
        for (const auto& tc : tr->all("tc")) {
            std::string cell;
            bool first = true;
            for (const auto& p : tc->all("p")) {
                if (!first) cell += ' ';
                first = false;
                cell += paragraph(*p).first;
            }
            row.push_back(Text::trimmingWhitespace(cell));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::expected<AttachmentContent, AttachmentReadError> DOCXAttachmentReader::read(std::string_view bytes, std::string_view name,
                                                                                 AttachmentFormat) const {
    const std::string notWord = "It isn\u2019t a Word document.";
    auto opened = OfficeReading::open(bytes, "word/document.xml", notWord);
    if (!opened) return std::unexpected(opened.error());
    auto body = opened->root->firstDescendant("body");
    if (!body) return std::unexpected(AttachmentReadError(notWord));
    std::vector<std::string> lines;
    std::vector<std::vector<std::vector<std::string>>> tables;
    std::size_t headings = 0;
    for (const auto& child : body->children) {
        if (child->name == "p") {
            auto [line, heading] = paragraph(*child);
            headings += heading;
            lines.push_back(std::move(line));
        } else if (child->name == "tbl") {
            auto rows = table(*child);
            // The Markdown lines must be made before the rows are moved into tables. The blank
            // line after them separates the table from the text that follows.
            for (auto& l : OfficeReading::markdownRows(rows)) lines.push_back(std::move(l));
            lines.emplace_back();
            tables.push_back(std::move(rows));
        } else if (child->name == "sdt") {
            // Paragraphs are taken at any depth here, so a table inside this element gives lines
            // but no table section.
            for (const auto& p : child->descendants("p")) lines.push_back(paragraph(*p).first);
        }
    }
    // Counted now because the next statement moves the tables away.
    const std::size_t tableCount = tables.size();
    AttachmentContent content(officeTextSections(name, lines, std::move(tables)), OfficeReading::properties(opened->zip));
    content.metadata.push_back({"Headings", std::to_string(headings)});
    content.metadata.push_back({"Tables", std::to_string(tableCount)});
    return content;
}

}  // namespace morvane
