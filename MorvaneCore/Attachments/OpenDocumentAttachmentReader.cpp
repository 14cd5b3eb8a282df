/*
 * Reads OpenDocument sheets, slides and texts into attachment sections. After the package checks,
 * read picks its path by what the body holds: a spreadsheet, a presentation, or else a text.
 * Tables go through rows, paragraphs and headings through blocks, and both get their characters
 * from inlineText. One budget is passed to each table of the read in turn, so what an earlier
 * table uses is no longer there for a later one.
 */
#include "MorvaneCore/Attachments/OpenDocumentAttachmentReader.h"

#include <charconv>

#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Attachments/DOCXAttachmentReader.h"
#include "MorvaneCore/Attachments/OfficeReading.h"
#include "MorvaneCore/Foundation/ReadDeadline.h"
#include "MorvaneCore/Office/CellRef.h"

namespace morvane {

namespace {

// Bounds what a single repeat attribute can ask for, since a few bytes of markup could otherwise
// demand millions of copies.
constexpr long long mostRepeats = 1024;
// Past this a table can only have been written to blow up: no sheet is wider.
constexpr std::size_t widestRow = static_cast<std::size_t>(CellRef::lastColumn) + 1;

// Reads a repeat count that is never below 1 nor above mostRepeats: a missing or malformed
// attribute gives 1, "3" gives 3 and "5000" gives 1024. The unprefixed name is tried only when the
// caller passes one.
long long count(const XMLNode& node, const char* prefixed, const char* plain) {
    auto text = node.attr(prefixed);
    if (!text && plain) text = node.attr(plain);
    if (!text) return 1;
    std::string_view v = *text;
    if (v.starts_with('+')) v.remove_prefix(1);
    long long n = 0;
    auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || end != v.data() + v.size()) return 1;
    // Digits too many for the type still end at the end of the text, so they get past the check
    // above and are told apart here: a huge positive count takes the cap, a huge negative one
    // counts as 1.
    if (error == std::errc::result_out_of_range) return v.starts_with('-') ? 1 : mostRepeats;
    if (error != std::errc() || n < 1) return 1;  // a negative or zero count is taken as one
    return std::min(n, mostRepeats);
}

// Rows stand directly in the table or inside groups and wrappers such as "table-header-rows", and
// both are gathered into one list. The pointers own nothing, so the table must outlive the list.
void collectRows(const XMLNode& node, std::vector<const XMLNode*>& out) {
    for (const auto& child : node.children) {
        if (child->name == "table-row") out.push_back(child.get());
        else if (child->name == "table-row-group" || child->name.ends_with("rows"))
            for (const auto& r : child->descendants("table-row")) out.push_back(r.get());
    }
}

AttachmentReadError damaged(std::string_view why) { return AttachmentReadError("A sheet is damaged (" + std::string(why) + ")."); }

}  // namespace

// Walks items and not children, because text and elements alternate and their order has to be
// kept. Spans and links are entered by recursion.
std::string OpenDocumentAttachmentReader::inlineText(const XMLNode& element) {
    std::string out;
    for (const auto& item : element.items) {
        if (const auto* text = std::get_if<std::string>(&item)) {
            out += *text;
            continue;
        }
        const auto& child = *std::get<std::shared_ptr<XMLNode>>(item);
        // One element can stand for a run of spaces: a count of 3 gives three, and without the
        // attribute it is a single space.
        if (child.name == "s") out.append(static_cast<std::size_t>(count(child, "text:c", "c")), ' ');
        else if (child.name == "tab") out += '\t';
        else if (child.name == "line-break") out += '\n';
        else if (child.name == "note" || child.name == "annotation") continue;
        else out += inlineText(child);
    }
    return out;
}

// Turns an element into Markdown-like lines. Headings, paragraphs and list items are worded here,
// and anything else is a container whose children are searched, so an element without any of these
// inside yields no line. Each level of list item adds its own "- ", which makes an item in a
// nested list start with "- - ".
std::vector<std::string> OpenDocumentAttachmentReader::blocks(const XMLNode& element) {
    std::vector<std::string> lines;
    if (element.name == "h") {
        auto level = element.attr("text:outline-level");
        if (!level) level = element.attr("outline-level");
        long long n = 1;
        if (level) {
            auto [end, error] = std::from_chars(level->data(), level->data() + level->size(), n);
            // Trailing characters leave a parsed number behind, as "2x" leaves 2, so n is put back
            // to 1 by hand.
            if (level->empty() || error != std::errc() || end != level->data() + level->size()) n = 1;
        }
        // Markdown has six heading levels, so level 9 is written with six signs.
        lines.push_back(std::string(static_cast<std::size_t>(std::clamp<long long>(n, 1, 6)), '#') + " " + inlineText(element));
    } else if (element.name == "p") {
        lines.push_back(inlineText(element));
    } else if (element.name == "list-item") {
        for (const auto& child : element.children)
            for (auto& line : blocks(*child)) lines.push_back("- " + line);
    } else {
        for (const auto& child : element.children)
            for (auto& line : blocks(*child)) lines.push_back(std::move(line));
    }
    return lines;
}

// For a caller with a single table: it gets a fresh budget of its own, and the note of that budget
// is not handed back.
std::expected<std::vector<std::vector<std::string>>, AttachmentReadError> OpenDocumentAttachmentReader::rows(const XMLNode& table) {
    OfficeReading::Budget budget;
    return rows(table, budget);
}

// Builds each row in full, then charges the budget for every copy before storing it. When the
// budget runs out the rows kept so far are returned as a success; a row that is too wide is an
// error and gives up the whole table.
std::expected<std::vector<std::vector<std::string>>, AttachmentReadError> OpenDocumentAttachmentReader::rows(const XMLNode& table,
                                                                                                          OfficeReading::Budget& budget) {
    std::vector<const XMLNode*> rowElements;
    collectRows(table, rowElements);
    std::vector<std::vector<std::string>> out;
    const auto limit = static_cast<std::size_t>(AttachmentLimits::maxRows);
    std::size_t widest = 0;
    // Runs of empty rows and cells are held as counts until something follows them, so a
    // trailing run declared a million long costs nothing; squaring drops what stays empty.
    std::size_t pendingRows = 0;
    for (const XMLNode* rowElement : rowElements) {
        if (budget.spent()) break;
        std::vector<std::string> row;
        std::size_t width = 0, pendingCells = 0;
        std::int64_t characters = 0;
        for (const auto& cell : rowElement->children) {
            // Cells covered by a merged one are kept too, so that the cells after them stay in
            // their columns.
            if (cell->name != "table-cell" && cell->name != "covered-table-cell") continue;
            const auto repeat = static_cast<std::size_t>(count(*cell, "table:number-columns-repeated", nullptr));
            auto type = cell->attr("office:value-type");
            std::string text;
            bool first = true;
            for (const auto& p : cell->all("p")) {
                if (!first) text += '\n';
                first = false;
                text += inlineText(*p);
            }
            std::string value = text;
            // A date is taken from its stored value even when text is shown, while a number keeps
            // its displayed text and falls back on the stored value only when there is none.
            if (type == "date" && cell->attr("office:date-value")) value = *cell->attr("office:date-value");
            else if ((type == "float" || type == "percentage" || type == "currency") && text.empty() && cell->attr("office:value"))
                value = *cell->attr("office:value");
            width += repeat;
            // Empty cells count towards the width too, and the test comes before any copies of
            // this cell are made.
            if (width > widestRow) return std::unexpected(damaged("a row is wider than " + std::to_string(widestRow) + " columns"));
            if (value.empty()) {
                pendingCells += repeat;
                continue;
            }
            // A filled cell follows, so the held-back empties now become real cells and keep it in
            // its column. Empties at the end of a row are never written.
            row.resize(row.size() + pendingCells);
            pendingCells = 0;
            characters += OfficeReading::Budget::characters(value) * std::int64_t(repeat);
            for (std::size_t i = 0; i < repeat; ++i) row.push_back(value);
        }
        const auto repeat = static_cast<std::size_t>(count(*rowElement, "table:number-rows-repeated", nullptr));
        // A row grows only at a filled cell, so an empty one here had no values at all, whatever
        // its declared width.
        if (row.empty()) {
            pendingRows += repeat;
            continue;
        }
        // Blank rows between filled ones are charged at the present width, or one cell each while
        // no width is known. The comparison with limit lets out reach limit + 1 rows.
        for (; pendingRows > 0 && out.size() <= limit; --pendingRows) {
            if (!budget.take(std::int64_t(std::max<std::size_t>(widest, 1)), 0)) break;
            out.emplace_back();
        }
        pendingRows = 0;
        // A wider row widens every row before it once squared.
        if (row.size() > widest && out.size() <= limit) {
            // Ten rows of width 3 have cost 30 cells; a row of 5 first adds 2 * 10 for widening
            // them and then 5 for itself, 55 in all, which is 11 rows of 5. A refusal here leaves
            // the outer loop.
            if (!budget.take(std::int64_t((row.size() - widest) * out.size()), 0)) break;
            widest = row.size();
        }
        for (std::size_t i = 0; i < repeat && out.size() <= limit; ++i) {
            // Every copy pays for its cells and characters again, so a long text in a repeated row
            // uses up the budget by what is really stored.
            if (!budget.take(std::int64_t(widest), characters)) break;
            out.push_back(row);
        }
    }
    OfficeReading::square(out);
    return out;
}

std::expected<AttachmentContent, AttachmentReadError> OpenDocumentAttachmentReader::read(std::string_view bytes, std::string_view name,
                                                                                         AttachmentFormat) const {
    const std::string notODF = "It isn\u2019t an OpenDocument file.";
    if (bytes.starts_with("\xD0\xCF\x11\xE0"))
        return std::unexpected(AttachmentReadError("It is protected by a password, or saved in the old Office format."));
    auto zip = ZipArchive::open(std::string(bytes));
    if (!zip) return std::unexpected(zip.error());
    auto contentEntry = zip->entry("content.xml");
    if (!contentEntry) return std::unexpected(AttachmentReadError(notODF));
    // Checked before the content is parsed, so an encrypted file is reported as such and not as
    // bad XML. A manifest that is missing or can't be read is passed over.
    if (auto manifest = zip->dataNamed("META-INF/manifest.xml"); manifest && *manifest)
        if (auto root = XMLNode::parse(**manifest); root && (*root)->firstDescendant("encryption-data"))
            return std::unexpected(AttachmentReadError("It is protected by a password."));
    auto data = zip->data(*contentEntry);
    if (!data) return std::unexpected(data.error());
    auto root = XMLNode::parse(*data);
    if (!root) return std::unexpected(root.error());
    auto body = (*root)->first("body");
    if (!body) return std::unexpected(AttachmentReadError(notODF));

    AttachmentContent content;
    // Tables repeat their rows and cells: the whole read keeps what one budget allows.
    OfficeReading::Budget budget;
    // Metadata is optional: when this part is missing or doesn't parse, title and author are left
    // out and the read goes on.
    if (auto meta = zip->dataNamed("meta.xml"); meta && *meta)
        if (auto m = XMLNode::parse(**meta)) {
            if (auto title = (*m)->firstDescendant("title"); title && !title->allText().empty())
                content.metadata.push_back({"Title", title->allText()});
            auto creator = (*m)->firstDescendant("initial-creator");
            if (!creator) creator = (*m)->firstDescendant("creator");
            if (creator && !creator->allText().empty()) content.metadata.push_back({"Author", creator->allText()});
        }

    if (auto sheet = body->first("spreadsheet")) {
        std::vector<std::string> notes;
        for (const auto& table : sheet->all("table")) {
            if (budget.spent() || ReadDeadline::passed()) break;
            // Tested when a further sheet turns up, so a workbook with exactly maxSheets gets no
            // note.
            if (std::int64_t(content.sections.size()) == AttachmentLimits::maxSheets) {
                notes.push_back(OfficeReading::partsNote(AttachmentLimits::maxSheets, "sheets"));
                break;
            }
            auto tableName = table->attr("table:name");
            if (!tableName) tableName = table->attr("name");
            auto tableRows = rows(*table, budget);
            // One damaged sheet fails the whole read, and the sheets before it are dropped.
            if (!tableRows) return std::unexpected(tableRows.error());
            content.sections.emplace_back(AttachmentSection::Role::sheet, tableName.value_or("Sheet"), std::nullopt, "",
                                          AttachmentTable{std::move(*tableRows)});
        }
        if (auto spent = budget.note()) notes.push_back(*spent);
        content.note = OfficeReading::joinedNotes(notes);
        return content;
    }
    if (auto presentation = body->first("presentation")) {
        std::int64_t i = 0;
        for (const auto& page : presentation->all("page")) {
            if (i == AttachmentLimits::maxSlides) {
                content.note = OfficeReading::partsNote(AttachmentLimits::maxSlides, "slides");
                break;
            }
            // Raised before use, so numbering starts at 1 and a first slide without a name becomes
            // "Slide 1". After the loop it is the number of slides read.
            ++i;
            std::string text, notesText;
            for (const auto& child : page->children) {
                // Speaker notes are gathered separately below, so they don't mix with the slide's
                // own text.
                if (child->name == "notes") continue;
                for (const auto& line : blocks(*child)) text += line + "\n";
            }
            if (!text.empty()) text.pop_back();
            std::optional<std::string> notes;
            if (auto n = page->first("notes")) {
                for (const auto& child : n->children)
                    for (const auto& line : blocks(*child)) notesText += line + "\n";
                if (!notesText.empty()) notesText.pop_back();
                // Notes that hold no text stay absent instead of becoming an empty string.
                if (!notesText.empty()) notes = std::move(notesText);
            }
            content.sections.emplace_back(AttachmentSection::Role::slide, page->attr("draw:name").value_or("Slide " + std::to_string(i)), i,
                                          std::move(text), std::nullopt, std::move(notes));
        }
        content.metadata.push_back({"Slides", std::to_string(i)});
        return content;
    }
    auto textRoot = body->first("text");
    // Without a text element the body itself is walked.
    const XMLNode& rootNode = textRoot ? *textRoot : *body;
    std::vector<std::string> lines;
    std::vector<std::vector<std::vector<std::string>>> tables;
    for (const auto& child : rootNode.children) {
        if (child->name == "table") {
            auto tableRows = rows(*child, budget);
            if (!tableRows) return std::unexpected(tableRows.error());
            // The table is kept twice, as Markdown among the lines and as rows in tables; the
            // lines must be made first, because the rows are moved away below.
            for (auto& l : OfficeReading::markdownRows(*tableRows)) lines.push_back(std::move(l));
            // A blank line ends the Markdown table, so the next paragraph isn't taken for another
            // row.
            lines.emplace_back();
            tables.push_back(std::move(*tableRows));
        } else {
            for (auto& l : blocks(*child)) lines.push_back(std::move(l));
        }
    }
    // Counted before the tables are moved into the sections.
    const std::size_t tableCount = tables.size();
    content.sections = officeTextSections(name, lines, std::move(tables));
    // Written even when it is 0; chipDetail reads it back and mentions tables only above zero.
    content.metadata.push_back({"Tables", std::to_string(tableCount)});
    content.note = budget.note();
    return content;
}

}  // namespace morvane
