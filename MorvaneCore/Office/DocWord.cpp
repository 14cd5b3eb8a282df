/*
 * Writes Markdown as the XML parts of a Word document and zips them. docx has the text parsed into
 * blocks, document feeds these to one Builder, and the Builder appends body XML while it records
 * link addresses and the start numbers of ordered lists. The body refers to both by ids worked out
 * from their positions; documentRels and numbering work out the same ids again, so the two vectors
 * must reach them unchanged and in order. The body also names styles by id, which styles has to
 * define.
 */
#include "MorvaneCore/Office/DocWord.h"

#include <algorithm>
#include <optional>

#include "MorvaneCore/Office/MobileDocStyling.h"
#include "MorvaneCore/Office/ZipWriter.h"

namespace morvane::DocWord {

namespace {

constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view wordNS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view relNS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view packageRelNS = "http://schemas.openxmlformats.org/package/2006/relationships";
// Shared by table lines, horizontal rules and the bar beside quotes, as RRGGBB without a leading
// #.
constexpr std::string_view border = "D9D4DE";

std::string lineFeedsToSpaces(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Use one Builder for one document: the ids already written into xml are positions in links and
// orderedStarts, so entries there may be appended but not moved or removed.
class Builder {
public:
    std::string xml;
    std::vector<std::string> links;
    std::vector<long long> orderedStarts;

    void add(const MarkdownBlock& block) {
        // Overload resolution picks the addBlock for the block's type, so a new block type that
        // fits no overload fails to compile.
        std::visit([this](const auto& b) { addBlock(b); }, block.value);
    }

    // Paints the inline styles onto one Mark per UTF-16 unit, then cuts the text wherever the
    // marks change and writes a run for each stretch. With plainIfEmpty, "****" counts as empty:
    // that is what table makes of an empty header cell.
    std::string runs(std::string_view text, bool plainIfEmpty) {
        if (text.empty() || (plainIfEmpty && text == "****")) return {};
        const std::u16string u = DocStyling::utf16(text);
        const std::size_t n = u.size();
        struct Mark {
            bool bold = false, italic = false, code = false, mark = false;
            std::optional<std::string> link;
        };
        std::vector<Mark> marks(n);
        for (const auto& r : DocStyling::inlineRanges(text)) {
            // Both ends are held inside the text and the end is not before the start, so the loop
            // cannot index outside marks; a range wholly past the end paints nothing.
            const std::size_t from = std::size_t(std::clamp<std::int64_t>(r.location, 0, std::int64_t(n)));
            const std::size_t to = std::size_t(std::clamp<std::int64_t>(r.end(), std::int64_t(from), std::int64_t(n)));
            for (std::size_t i = from; i < to; ++i) {
                switch (r.style.kind) {
                // Ranges add up where they overlap, so a unit can be bold and italic at once. A
                // unit holds one link, and the later range wins.
                case DocStyle::Kind::bold: marks[i].bold = true; break;
                case DocStyle::Kind::italic: marks[i].italic = true; break;
                case DocStyle::Kind::code: marks[i].code = true; break;
                case DocStyle::Kind::link: marks[i].link = r.style.url; break;
                case DocStyle::Kind::mark: marks[i].mark = true; break;
                default: break;
                }
            }
        }
        // A link the document may not carry reads as its text.
        for (auto& m : marks)
            if (m.link && !linkable(*m.link)) m.link.reset();
        std::string out;
        std::size_t i = 0;
        while (i < n) {
            // Units flagged as mark are not written, and they end the run before them. If the
            // asterisks in "a **b** c" are flagged, the runs are "a ", "b" and " c".
            if (marks[i].mark) {
                ++i;
                continue;
            }
            const Mark& first = marks[i];
            std::size_t j = i + 1;
            while (j < n && !marks[j].mark && marks[j].bold == first.bold && marks[j].italic == first.italic &&
                   marks[j].code == first.code && marks[j].link == first.link)
                ++j;
            std::string props;
            // The properties go in the order in which WordprocessingML lists them: style, fonts,
            // bold, italic.
            if (first.link) props += "<w:rStyle w:val=\"Hyperlink\"/>";
            if (first.code) props += "<w:rFonts w:ascii=\"Menlo\" w:hAnsi=\"Menlo\" w:cs=\"Menlo\"/>";
            if (first.bold) props += "<w:b/>";
            if (first.italic) props += "<w:i/>";
            std::string run = "<w:r>";
            if (!props.empty()) run += "<w:rPr>" + props + "</w:rPr>";
            // Without xml:space="preserve" Word may drop spaces at the ends of a run, and words in
            // neighbouring runs would join up.
            run += "<w:t xml:space=\"preserve\">" + escape(DocStyling::utf8(std::u16string_view(u).substr(i, j - i))) + "</w:t></w:r>";
            if (first.link && !first.link->empty()) {
                // A repeated address reuses its first entry. The first address becomes rId10,
                // clear of rId1 and rId2, which documentRels gives to the styles and numbering
                // parts. A link whose text changes style is written as several hyperlinks with the
                // same id.
                auto at = std::find(links.begin(), links.end(), *first.link);
                if (at == links.end()) at = links.insert(links.end(), *first.link);
                out += "<w:hyperlink r:id=\"rId" + std::to_string(at - links.begin() + 10) + "\">" + run + "</w:hyperlink>";
            } else {
                out += run;
            }
            i = j;
        }
        return out;
    }

    // With no style the paragraph falls back to Normal, the default in styles. The w:pPr element
    // has to come before the runs, and w:pStyle before w:numPr.
    void paragraph(std::string_view text, std::optional<std::string_view> style, std::optional<long long> numbering) {
        std::string props;
        if (style) props += "<w:pStyle w:val=\"" + std::string(*style) + "\"/>";
        if (numbering) props += "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"" + std::to_string(*numbering) + "\"/></w:numPr>";
        xml += "<w:p>";
        if (!props.empty()) xml += "<w:pPr>" + props + "</w:pPr>";
        xml += runs(text, false);
        xml += "</w:p>";
    }

    void table(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
        std::size_t columns = header.size();
        // The widest row sets the grid, so a row longer than the header keeps its cells.
        for (const auto& row : rows) columns = std::max(columns, row.size());
        // Leaves out a table without columns, which would also divide by zero below.
        if (columns == 0) return;
        // 9638 is the width between the margins set in document, 11906 - 2 * 1134, in twentieths
        // of a point. Three columns get 3212 each. Change it together with the page size or
        // margins.
        const std::string width = std::to_string(9638 / columns);
        xml += "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
        for (std::string_view side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            xml += "<w:" + std::string(side) + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"" + std::string(border) + "\"/>";
        xml += "</w:tblBorders></w:tblPr><w:tblGrid>";
        for (std::size_t c = 0; c < columns; ++c) xml += "<w:gridCol w:w=\"" + width + "\"/>";
        xml += "</w:tblGrid>";
        auto row = [&](const std::vector<std::string>& cells, bool bold) {
            xml += "<w:tr>";
            for (std::size_t c = 0; c < columns; ++c) {
                // A short row is filled up with empty cells so that it matches the grid.
                std::string text = c < cells.size() ? cells[c] : std::string();
                // Bold is added as Markdown and parsed by runs along with the cell's own text, so
                // other inline styles in a header cell can still apply.
                if (bold) text = "**" + text + "**";
                xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + width + "\" w:type=\"dxa\"/></w:tcPr><w:p>" + runs(text, true) + "</w:p></w:tc>";
            }
            xml += "</w:tr>";
        };
        row(header, true);
        for (const auto& r : rows) row(r, false);
        xml += "</w:tbl>";
    }

private:
    void addBlock(const MarkdownBlock::Heading& h) {
        // styles defines Heading1 to Heading3, so a level 5 heading is written as Heading3.
        const int level = std::clamp(h.level, 1, 3);
        paragraph(h.text, "Heading" + std::to_string(level), std::nullopt);
    }
    void addBlock(const MarkdownBlock::Paragraph& p) { paragraph(lineFeedsToSpaces(p.text), std::nullopt, std::nullopt); }
    void addBlock(const MarkdownBlock::Quote& q) { paragraph(lineFeedsToSpaces(q.text), "Quote", std::nullopt); }
    void addBlock(const MarkdownBlock::List& list) {
        // Instance 1 is the bullet list that numbering writes. An ordered list is recorded first
        // and then numbered by the new size plus 1, so the first gets 2 and the second 3. An
        // instance of its own lets each ordered list start its count afresh.
        long long instance = 1;
        if (list.ordered) {
            orderedStarts.push_back(list.start);
            instance = static_cast<long long>(orderedStarts.size()) + 1;
        }
        for (const auto& item : list.items) paragraph(item, list.ordered ? "ListNumber" : "ListBullet", instance);
    }
    // Keeps the block in one paragraph, with w:br between lines, so that the Code style's shading
    // and spacing cover it as a whole. The text skips runs, so asterisks stay as typed. Empty code
    // still writes one empty line, and "a\n" gives "a" and an empty line.
    void addBlock(const MarkdownBlock::Code& code) {
        xml += "<w:p><w:pPr><w:pStyle w:val=\"Code\"/></w:pPr><w:r>";
        std::size_t start = 0;
        bool first = true;
        while (true) {
            const std::size_t end = code.text.find('\n', start);
            const std::string_view line = std::string_view(code.text).substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!first) xml += "<w:br/>";
            xml += "<w:t xml:space=\"preserve\">" + escape(line) + "</w:t>";
            first = false;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        xml += "</w:r></w:p>";
    }
    void addBlock(const MarkdownBlock::Table& t) { table(t.header, t.rows); }
    // An empty paragraph whose bottom border is the line.
    void addBlock(const MarkdownBlock::Rule&) {
        xml += "<w:p><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" w:color=\"" + std::string(border) +
               "\"/></w:pBdr></w:pPr></w:p>";
    }
};

// The part names here must agree with those in parts, with a leading slash. The two .rels parts
// are covered by their extension.
std::string contentTypes() {
    return std::string(declaration) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/word/document.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
           "<Override PartName=\"/word/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
           "<Override PartName=\"/word/numbering.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
           "</Types>";
}

// The package's entry point: a reader follows this relationship to find the main document part.
std::string packageRels() {
    return std::string(declaration) + "<Relationships xmlns=\"" + std::string(packageRelNS) + "\"><Relationship Id=\"rId1\" Type=\"" +
           std::string(relNS) + "/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
}

// Spacing is in twentieths of a point and size in half-points, so "240" is 12 pt and "40" is 20
// pt. Outline levels count from 0, hence n - 1. keepNext holds the heading on the same page as the
// start of the next paragraph.
std::string heading(int n, std::string_view before, std::string_view after, std::string_view size) {
    const std::string id = std::to_string(n);
    return "<w:style w:type=\"paragraph\" w:styleId=\"Heading" + id + "\"><w:name w:val=\"heading " + id +
           "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before=\"" +
           std::string(before) + "\" w:after=\"" + std::string(after) + "\"/><w:outlineLvl w:val=\"" + std::to_string(n - 1) +
           "\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"" + std::string(size) + "\"/><w:szCs w:val=\"" + std::string(size) + "\"/></w:rPr></w:style>";
}

// Of the control characters below 0x20, XML 1.0 takes tab, line feed and carriage return. escape
// passes UTF-16 units, and surrogates get through here, so the two halves of an emoji stay
// together.
bool isScalarXMLCanHold(char32_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

// Compares the scheme without regard to case, so "MAILTO:" passes. An address with no colon, such
// as a relative path or "#top", is refused.
bool linkable(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(address.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

// Filters as UTF-16, then escapes the UTF-8 byte by byte. That works because the five escaped
// characters are ASCII, and such bytes do not occur inside a longer UTF-8 sequence. Quotes are
// escaped as well, since documentRels puts the result in an attribute.
std::string escape(std::string_view text) {
    const std::u16string units = DocStyling::utf16(text);
    std::string clean;
    clean.reserve(text.size());
    std::u16string kept;
    kept.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (!isScalarXMLCanHold(c)) continue;
        kept.push_back(c);
    }
    for (char ch : DocStyling::utf8(kept)) {
        switch (ch) {
        case '"': clean += "&quot;"; break;
        case '&': clean += "&amp;"; break;
        case '\'': clean += "&apos;"; break;
        case '<': clean += "&lt;"; break;
        case '>': clean += "&gt;"; break;
        default: clean += ch;
        }
    }
    return clean;
}

Document document(const std::vector<MarkdownBlock>& blocks) {
    Builder builder;
    for (const auto& block : blocks) builder.add(block);
    Document doc;
    // The section properties must be the last element of the body. Lengths are in twentieths of a
    // point: the 1134 margins are about 2 cm.
    doc.xml = std::string(declaration) + "<w:document xmlns:w=\"" + std::string(wordNS) + "\" xmlns:r=\"" + std::string(relNS) +
              "\"><w:body>" + builder.xml +
              "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" "
              "w:left=\"1134\" w:header=\"567\" w:footer=\"567\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    doc.links = std::move(builder.links);
    doc.orderedStarts = std::move(builder.orderedStarts);
    return doc;
}

// Abstract list 0 is bullets and 1 is decimal; the schema wants both before the first w:num.
// Starts {1, 5} give instance 2 counting from 1 and instance 3 counting from 5, the ids that
// Builder wrote. A negative start becomes 0.
std::string numbering(const std::vector<long long>& orderedStarts) {
    auto abstract = [](int id, std::string_view format, std::string_view text) {
        return "<w:abstractNum w:abstractNumId=\"" + std::to_string(id) +
               "\"><w:multiLevelType w:val=\"singleLevel\"/><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" +
               std::string(format) + "\"/><w:lvlText w:val=\"" + std::string(text) +
               "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"360\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>";
    };
    std::string xml = std::string(declaration) + "<w:numbering xmlns:w=\"" + std::string(wordNS) + "\">" + abstract(0, "bullet", "•") +
                      abstract(1, "decimal", "%1.") + "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
    for (std::size_t i = 0; i < orderedStarts.size(); ++i)
        xml += "<w:num w:numId=\"" + std::to_string(i + 2) +
               "\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"" +
               std::to_string(std::max(orderedStarts[i], 0LL)) + "\"/></w:lvlOverride></w:num>";
    return xml + "</w:numbering>";
}

// Targets are relative to the word folder. TargetMode="External" marks a link as an address;
// without it the target would be taken for a part of the package.
std::string documentRels(const std::vector<std::string>& links) {
    std::string xml = std::string(declaration) + "<Relationships xmlns=\"" + std::string(packageRelNS) + "\"><Relationship Id=\"rId1\" Type=\"" +
                      std::string(relNS) + "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId2\" Type=\"" + std::string(relNS) +
                      "/numbering\" Target=\"numbering.xml\"/>";
    for (std::size_t i = 0; i < links.size(); ++i)
        xml += "<Relationship Id=\"rId" + std::to_string(i + 10) + "\" Type=\"" + std::string(relNS) + "/hyperlink\" Target=\"" +
               escape(links[i]) + "\" TargetMode=\"External\"/>";
    return xml + "</Relationships>";
}

// The style ids are the names that Builder writes, so rename them in both places. ListBullet
// carries its numbering instance, while ListNumber has none because the instance differs from list
// to list. Text size 22 is 11 pt, and line spacing counts 240 as single, so 300 is 1.25 lines.
std::string styles() {
    std::string b = std::string(border);
    return std::string(declaration) + "<w:styles xmlns:w=\"" + std::string(wordNS) +
           "\"><w:docDefaults><w:rPrDefault><w:rPr><w:color w:val=\"2A1E33\"/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/>"
           "<w:lang w:val=\"en-GB\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"300\" "
           "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>" +
           heading(1, "240", "120", "40") + heading(2, "240", "80", "30") + heading(3, "200", "60", "25") +
           "<w:style w:type=\"paragraph\" w:styleId=\"ListBullet\"><w:name w:val=\"List Bullet\"/><w:basedOn w:val=\"Normal\"/>"
           "<w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr><w:spacing w:after=\"80\"/></w:pPr></w:style>"
           "<w:style w:type=\"paragraph\" w:styleId=\"ListNumber\"><w:name w:val=\"List Number\"/><w:basedOn w:val=\"Normal\"/>"
           "<w:pPr><w:spacing w:after=\"80\"/></w:pPr></w:style>"
           "<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/><w:basedOn w:val=\"Normal\"/><w:qFormat/>"
           "<w:pPr><w:pBdr><w:left w:val=\"single\" w:sz=\"18\" w:space=\"8\" w:color=\"" +
           b +
           "\"/></w:pBdr><w:ind w:left=\"240\"/></w:pPr><w:rPr><w:color w:val=\"6B6271\"/></w:rPr></w:style>"
           "<w:style w:type=\"paragraph\" w:styleId=\"Code\"><w:name w:val=\"Code\"/><w:basedOn w:val=\"Normal\"/>"
           "<w:pPr><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"F4F2F6\"/><w:spacing w:line=\"260\" w:lineRule=\"auto\"/></w:pPr>"
           "<w:rPr><w:rFonts w:ascii=\"Menlo\" w:hAnsi=\"Menlo\" w:cs=\"Menlo\"/><w:sz w:val=\"19\"/></w:rPr></w:style>"
           "<w:style w:type=\"character\" w:styleId=\"Hyperlink\"><w:name w:val=\"Hyperlink\"/><w:rPr><w:color w:val=\"7A4FD6\"/>"
           "<w:u w:val=\"single\"/></w:rPr></w:style>"
           "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/><w:tblPr><w:tblCellMar>"
           "<w:left w:w=\"108\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
           "</w:styles>";
}

std::expected<std::string, AttachmentReadError> docx(std::string_view markdown) {
    const Document doc = document(MarkdownBlock::parse(markdown));
    // Text i is stored under name parts[i], so both arrays must keep the same order and length.
    // The document is built first because the last two texts need its starts and links.
    const std::string texts[] = {contentTypes(), packageRels(), doc.xml, styles(), numbering(doc.orderedStarts), documentRels(doc.links)};
    ZipWriter zip;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (auto added = zip.add(parts[i], texts[i], ZipWriter::Method::deflated); !added) return std::unexpected(added.error());
    return zip.finish();
}

}  // namespace morvane::DocWord
