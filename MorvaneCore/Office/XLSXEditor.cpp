/*
 * Edits one sheet of an Excel workbook at a time while leaving the rest of the package as it was.
 * open lists the sheets and loads one; load cuts the sheet's text into head_, rows_ and tail_,
 * with parseRows and parseCells keeping the raw XML beside the values read from it. set replaces a
 * cell, marks its row dirty and sets changed_, and append does this for whole rows. render then
 * joins the pieces again, rebuilding only dirty rows, and save puts the result back in the
 * package. A sheet has to be selected before anything is written, because loading another one
 * discards the rows held.
 */
#include "MorvaneCore/Office/XLSXEditor.h"

#include <algorithm>
#include <charconv>
#include <set>

#include <expat.h>

#include "MorvaneCore/Foundation/ReadDeadline.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/TextClasses.h"
#include "MorvaneCore/Office/OfficeParts.h"
#include "MorvaneCore/Office/OfficeText.h"
#include "MorvaneCore/Office/SheetXML.h"
#include "MorvaneCore/Office/XMLNode.h"
#include "MorvaneCore/Office/ZipWriter.h"

namespace morvane {

namespace {

AttachmentReadError error(std::string text) { return AttachmentReadError(std::move(text)); }

// An optional sign and decimal digits, the whole fitting a signed 64-bit integer.
std::optional<long long> parseInteger(std::string_view text) {
    // One sign at most: from_chars would still take the "-" of "+-5".
    if (text.starts_with('+')) {
        // from_chars does not take a leading "+", so it is removed here and "+5" reads as 5.
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: the first catches a number that does not fit, the second catches text
    // left after the digits, as in "12a".
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A cell format index: decimal digits (blanks around allowed), in its plain form. Anything
// else is no style, so a damaged value is never copied into the cells written.
std::optional<std::string> styleNumber(std::string_view raw) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!raw.empty() && blank(raw.front())) raw.remove_prefix(1);
    while (!raw.empty() && blank(raw.back())) raw.remove_suffix(1);
    if (raw.empty() || !std::all_of(raw.begin(), raw.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (ec != std::errc() || end != raw.data() + raw.size()) return std::nullopt;
    // Writing the number anew drops leading zeros, so " 007 " gives "7".
    return std::to_string(value);
}

// Counts every byte of a non-ASCII character as part of a word, so a name is never taken to end in
// the middle of one.
bool isWordByte(char c) {
    auto b = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || b >= 0x80;
}

// The first "<name" or "<prefix:name" followed by a word boundary; gives the match's start
// and the prefix with its colon.
std::optional<std::pair<std::size_t, std::string>> findPrefixedElement(std::string_view text, std::string_view name) {
    // Searches plain text, so a match inside a comment or a quoted value counts as well; load
    // refuses sheets that hold a comment or CDATA before the match. For "sheetData" in a sheet
    // that uses the prefix x, the result is the position of the "<" and "x:".
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        std::size_t i = at + 1;
        std::string prefix;
        if (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z') || text[i] == '_')) {
            std::size_t j = i + 1;
            while (j < text.size() && (isWordByte(text[j]) || text[j] == '.' || text[j] == '-')) ++j;
            if (j < text.size() && text[j] == ':') prefix = std::string(text.substr(i, j + 1 - i));
        }
        // The name is tried after the prefix first and then directly after the "<". With no prefix
        // both candidates are the same empty string, and the loop ends after one round.
        for (const std::string& candidate : {prefix, std::string()}) {
            std::size_t start = i + candidate.size();
            if (text.substr(start, name.size()) == name &&
                (start + name.size() == text.size() || !isWordByte(text[start + name.size()])))
                return std::make_pair(at, candidate);
            if (candidate.empty()) break;
        }
        ++at;
    }
    return std::nullopt;
}

// How an XML reader reads the sheet, beside the editor's reading of its tags: the edit is
// written where readers look only when the two agree.
enum class XMLReading { agrees, damaged, declares, otherEncoding, timeUp };

// What the expat callbacks share during one pass. `prefix` includes its colon and comes from the
// editor's own search, so the callbacks compare the parser's view of the sheet with the editor's.
// `reading` stays at agrees until a callback finds a reason to stop.
struct XMLPass {
    XML_Parser parser = nullptr;
    std::string_view prefix;
    XMLReading reading = XMLReading::agrees;
    int cellsDepth = 0;  // inside the first cells part: how deep; -1 once it has closed
    std::size_t elements = 0;

    // Stopping makes XML_Parse report failure, so the reason is noted first; readAsXML looks at it
    // before it looks at the parse result.
    void stop(XMLReading why) {
        reading = why;
        XML_StopParser(parser, XML_FALSE);
    }
};

// Names arrive with their prefix, as in "x:row", because the parser is created without namespace
// handling. Once the cells part has opened, each start tag adds one to cellsDepth: sheetData makes
// it 1, a row 2 and a cell 3.
void XMLCALL onXMLStart(void* data, const XML_Char* name, const XML_Char**) {
    auto* pass = static_cast<XMLPass*>(data);
    // The clock is asked once per 4096 elements, which keeps its cost small on a sheet with many
    // cells.
    if (++pass->elements % 4096 == 0 && ReadDeadline::passed()) return pass->stop(XMLReading::timeUp);
    const std::string_view qualified(name);
    if (pass->cellsDepth > 0) {
        ++pass->cellsDepth;
        // A row or a cell's part under another prefix is one the editor's reading of tags passes by.
        const auto colon = qualified.rfind(':');
        const std::string_view local = colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
        const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon + 1);
        // A second cells part inside the first is one whose end the editor takes for the first's.
        if (local == "sheetData") return pass->stop(XMLReading::damaged);
        for (std::string_view part : {"row", "c", "v", "f", "is", "t"})
            if (local == part && prefix != pass->prefix) return pass->stop(XMLReading::damaged);
    } else if (pass->cellsDepth == 0 && qualified.size() == pass->prefix.size() + 9 && qualified.starts_with(pass->prefix) &&
               qualified.ends_with("sheetData")) {
        // Only the first cells part is followed. After it closes, cellsDepth is -1 and neither
        // branch above is entered again.
        pass->cellsDepth = 1;
    }
}

void XMLCALL onXMLEnd(void* data, const XML_Char*) {
    auto* pass = static_cast<XMLPass*>(data);
    // Goes to -1 rather than staying at 0, so "closed" differs from "not yet seen"; readAsXML
    // accepts the sheet only at -1.
    if (pass->cellsDepth > 0 && --pass->cellsDepth == 0) pass->cellsDepth = -1;
}

// A document type may declare entities that put text and cells where no tag of the sheet's own
// stands, and an instruction holds text no reader reads: the editor's reading of tags would differ.
void XMLCALL onXMLDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<XMLPass*>(data)->stop(XMLReading::declares);
}
void XMLCALL onXMLInstruction(void* data, const XML_Char*, const XML_Char*) {
    static_cast<XMLPass*>(data)->stop(XMLReading::declares);
}
void XMLCALL onXMLDeclaration(void* data, const XML_Char*, const XML_Char* encoding, int) {
    // A declaration that names no encoding passes a null pointer and is accepted, as UTF-8 is
    // XML's default. Any other name is refused, since the editor reads the bytes as UTF-8.
    if (encoding && Text::lowercased(encoding) != "utf-8") static_cast<XMLPass*>(data)->stop(XMLReading::otherEncoding);
}
// Refusing makes the parse fail, so nothing outside the sheet's own text is ever read in.
int XMLCALL onXMLExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    return XML_STATUS_ERROR;
}

// Reads the sheet as an XML reader does, in one pass without building anything; `prefix` is the
// cells part's.
XMLReading readAsXML(std::string_view text, std::string_view prefix) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return XMLReading::damaged;
    XMLPass pass;
    pass.parser = parser;
    pass.prefix = prefix;
    XML_SetUserData(parser, &pass);
    XML_SetElementHandler(parser, onXMLStart, onXMLEnd);
    XML_SetStartDoctypeDeclHandler(parser, onXMLDoctype);
    XML_SetProcessingInstructionHandler(parser, onXMLInstruction);
    XML_SetXmlDeclHandler(parser, onXMLDeclaration);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetExternalEntityRefHandler(parser, onXMLExternalEntity);
    std::size_t offset = 0;
    bool ok = true;
    // The body runs at least once, so even an empty text gets the final call that lets expat
    // report an incomplete document. Pieces of at most 1 << 24 bytes keep the length within the
    // int that XML_Parse takes.
    do {
        const std::size_t chunk = std::min<std::size_t>(text.size() - offset, 1u << 24);
        const bool last = offset + chunk == text.size();
        if (XML_Parse(parser, text.data() + offset, static_cast<int>(chunk), last) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        offset += chunk;
    } while (offset < text.size());
    XML_ParserFree(parser);
    // A stop requested by a callback also leaves `ok` false, so its own reason has to be returned
    // before that flag is judged.
    if (pass.reading != XMLReading::agrees) return pass.reading;
    return ok && pass.cellsDepth == -1 ? XMLReading::agrees : XMLReading::damaged;
}

}  // namespace

// Gathers what every sheet shares before loading one: the archive, the workbook's sheet list, the
// shared strings and the styles that mean text. A sheet element without a name, an id, a
// relationship or a part in the package is passed over, and only an empty list is an error.
std::expected<XLSXEditor, AttachmentReadError> XLSXEditor::open(std::string bytes) {
    // Checked before the zip is opened, so that such a file gets this explanation and not a
    // general archive error.
    if (bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xD0 && static_cast<unsigned char>(bytes[1]) == 0xCF &&
        static_cast<unsigned char>(bytes[2]) == 0x11 && static_cast<unsigned char>(bytes[3]) == 0xE0)
        return std::unexpected(error("It is protected by a password, or saved in the old Office format."));
    auto zip = ZipArchive::open(std::move(bytes));
    if (!zip) return std::unexpected(zip.error());
    XLSXEditor editor(std::move(*zip));
    const ZipArchive& archive = editor.zip_;

    auto workbookEntry = archive.entry("xl/workbook.xml");
    if (!workbookEntry) return std::unexpected(error("It isn’t an Excel workbook."));
    auto workbookBytes = archive.data(*workbookEntry);
    if (!workbookBytes) return std::unexpected(workbookBytes.error());
    auto workbook = XMLNode::parse(*workbookBytes);
    if (!workbook) return std::unexpected(workbook.error());
    auto relationships = OfficeParts::relationships(archive, "xl/workbook.xml");
    if (!relationships) return std::unexpected(relationships.error());

    for (const auto& element : (*workbook)->descendants("sheet")) {
        auto name = element->attr("name");
        if (!name) continue;
        // The relationship id is looked up under its usual prefixed name first and under the bare
        // one after that.
        auto id = element->attr("r:id");
        if (!id) id = element->attr("id");
        if (!id) continue;
        auto target = relationships->find(*id);
        if (target == relationships->end()) continue;
        auto part = archive.entry(target->second);
        if (!part) continue;
        auto state = element->attr("state");
        // The entry's own name, so saving replaces exactly the part that was read.
        editor.sheets_.push_back(Sheet{*name, part->name, state.has_value() && *state != "visible"});
    }
    if (editor.sheets_.empty()) return std::unexpected(error("The workbook has no sheets."));
    // Starts on the first visible sheet; when all are hidden, the first in workbook order is
    // taken.
    auto visible = std::find_if(editor.sheets_.begin(), editor.sheets_.end(), [](const Sheet& s) { return !s.hidden; });
    editor.sheet_ = visible != editor.sheets_.end() ? *visible : editor.sheets_.front();
    // Must come before load: cellText looks shared strings up in strings_ while the cells are
    // being parsed.
    if (auto strings = SheetXML::sharedStrings(archive)) editor.strings_ = std::move(*strings);
    editor.textStyles_ = textStyles(archive);
    if (auto loaded = editor.load(editor.sheet_); !loaded) return std::unexpected(loaded.error());
    return editor;
}

// Splits the text so that head_ ends with the sheetData start tag, tail_ begins with its end tag,
// and rows_ holds what lies between. The checks before the split make sure that finding tags by
// text gives the cells a reader sees. Any failure is returned as an error that names the sheet or
// says what is damaged.
std::expected<void, AttachmentReadError> XLSXEditor::load(const Sheet& sheet) {
    auto entry = zip_.entry(sheet.path);
    if (!entry) return std::unexpected(error("The sheet " + sheet.name + " is missing."));
    auto bytes = zip_.data(*entry);
    if (!bytes) return std::unexpected(bytes.error());
    if (!OfficeText::isValidUTF8(*bytes)) return std::unexpected(error("The sheet " + sheet.name + " isn’t UTF-8."));
    const std::string& text = *bytes;
    rows_.clear();
    changed_ = false;

    auto match = findPrefixedElement(text, "sheetData");
    if (!match) return std::unexpected(error("The sheet " + sheet.name + " has no cells part."));
    // Set before parseCols and parseRows, because findTag and the closing tags they search for are
    // built from it.
    prefix_ = match->second;
    // Rows and cells are found by their tags, so text a comment or CDATA hides would be read as
    // cells, and a save would turn it into cells; no spreadsheet writes them there.
    const auto hidden = [&](std::string_view part) {
        return part.find("<!--") != std::string_view::npos || part.find("<![CDATA[") != std::string_view::npos;
    };
    const auto hiddenError = [&] {
        return std::unexpected(error("The sheet " + sheet.name + " has a comment, CDATA, instruction or document type among its cells "
                                     "or before them, which Morvane can't keep as it is when it edits the sheet."));
    };
    // Last, what an XML reader makes of the whole sheet: text the tags alone do not show (bytes
    // XML refuses, a damaged end after the cells, an entity's cells) would be read otherwise.
    const auto readers = [&]() -> std::expected<void, AttachmentReadError> {
        switch (readAsXML(text, prefix_)) {
        case XMLReading::agrees: return {};
        case XMLReading::declares: return hiddenError();
        case XMLReading::otherEncoding: return std::unexpected(error("The sheet " + sheet.name + " isn’t UTF-8."));
        case XMLReading::timeUp: return std::unexpected(error("The sheet " + sheet.name + " is too big to read in time."));
        case XMLReading::damaged: break;
        }
        return std::unexpected(error("The sheet " + sheet.name + " is damaged."));
    };
    if (hidden(std::string_view(text).substr(0, match->first))) return hiddenError();
    // Starts behind the element's name: with the prefix "x:" that is 1 + 2 + 9 = 12 characters
    // after the start of the match.
    const std::size_t matchEnd = match->first + 1 + prefix_.size() + std::string_view("sheetData").size();
    const std::size_t close = SheetXML::tagEnd(text, matchEnd);
    if (close == std::string::npos) return std::unexpected(error("The sheet " + sheet.name + " is damaged."));
    // A save rewrites the dimension tag before the cells part: one that reads as running into it
    // (an unclosed value holding "<sheetData") would be written over it.
    if (auto dimension = findPrefixedElement(std::string_view(text).substr(0, match->first), "dimension")) {
        const std::size_t gt = SheetXML::tagEnd(text, dimension->first);
        if (gt == std::string::npos || gt > match->first)
            return std::unexpected(error("The sheet " + sheet.name + " is damaged."));
    }
    // A self-closing cells part has no place for rows, so it is written out as a start tag in
    // head_ and an end tag in tail_. With no rows added, the two still form an empty cells part.
    if (text[close - 1] == '/') {
        head_ = text.substr(0, match->first) + "<" + prefix_ + "sheetData>";
        tail_ = "</" + prefix_ + "sheetData>" + text.substr(close + 1);
        parseCols(head_);
        return readers();
    }
    const std::string closing = "</" + prefix_ + "sheetData>";
    const std::size_t end = text.find(closing, close + 1);
    if (end == std::string::npos) return std::unexpected(error("The sheet " + sheet.name + " is damaged."));
    const std::string_view cells = std::string_view(text).substr(close + 1, end - close - 1);
    if (hidden(cells) || cells.find("<?") != std::string_view::npos) return hiddenError();
    // From here head_, tail_ and columnStyles_ describe the new sheet, and rows_ follows once its
    // rows have parsed.
    head_ = text.substr(0, close + 1);
    tail_ = text.substr(end);
    parseCols(head_);
    auto rows = parseRows(std::string_view(text).substr(close + 1, end - close - 1));
    if (!rows) return std::unexpected(rows.error());
    rows_ = std::move(*rows);
    // The full XML pass comes last because it reads the whole sheet again; damage that the tags
    // already show is reported sooner. When it disagrees, the rows are dropped so that none of
    // them can be used.
    if (auto read = readers(); !read) {
        rows_.clear();
        return read;
    }
    return {};
}

// A name wins over a number, so a sheet called "2" is found before the second sheet is considered.
// Names are compared without case and without blanks around the wanted one, and numbers count from
// 1 in workbook order, hidden sheets included.
std::expected<void, AttachmentReadError> XLSXEditor::select(std::string_view nameOrNumber) {
    const std::string key = Text::lowercased(Text::trimmingWhitespace(nameOrNumber));
    const Sheet* choice = nullptr;
    for (const auto& s : sheets_) {
        if (Text::lowercased(s.name) == key) {
            choice = &s;
            break;
        }
    }
    if (!choice) {
        if (auto n = parseInteger(key); n && *n >= 1 && *n <= static_cast<long long>(sheets_.size()))
            choice = &sheets_[static_cast<std::size_t>(*n - 1)];
    }
    if (!choice) {
        std::string names;
        for (std::size_t i = 0; i < sheets_.size(); ++i) names += (i ? ", " : "") + sheets_[i].name;
        return std::unexpected(error("No sheet \"" + std::string(nameOrNumber) + "\". Sheets: " + names + "."));
    }
    // Choosing the current sheet again changes nothing, even after edits, because its rows are not
    // read anew.
    if (*choice == sheet_) return {};
    // load clears rows_, so a switch at this point would silently drop the cells already written.
    if (changed_) return std::unexpected(error("Choose the sheet before writing to it."));
    sheet_ = *choice;
    return load(sheet_);
}

// Finds a start tag by its full name: the character after the needle must end the name, so looking
// for "c" passes by "cols". The result is the position of the "<", and prefix_ must already be
// that of the loaded sheet.
std::optional<std::size_t> XLSXEditor::findTag(std::string_view name, std::string_view text, std::size_t from) const {
    const std::string needle = "<" + prefix_ + std::string(name);
    std::size_t at = from;
    while ((at = text.find(needle, at)) != std::string_view::npos) {
        std::size_t after = at + needle.size();
        if (after >= text.size()) return std::nullopt;
        char c = text[after];
        if (c == ' ' || c == '>' || c == '/' || c == '\n' || c == '\t' || c == '\r') return at;
        // Goes on behind the rejected name rather than one character further, as no match can
        // begin inside it.
        at = after;
    }
    return std::nullopt;
}

// Gives the raw value, with entities left as they are. The whole tag is split for each call, so
// parseCells, which needs several attributes, calls SheetXML::attributes once itself.
std::optional<std::string> XLSXEditor::attr(std::string_view name, std::string_view tag) {
    auto attributes = SheetXML::attributes(tag);
    auto found = attributes.find(std::string(name));
    if (found == attributes.end()) return std::nullopt;
    return found->second;
}

void XLSXEditor::parseCols(std::string_view head) {
    // Cleared before any early return, so a sheet without column formats does not inherit those of
    // the sheet loaded before it.
    columnStyles_.clear();
    const std::string open = "<" + prefix_ + "cols>", close = "</" + prefix_ + "cols>";
    auto start = head.find(open);
    if (start == std::string_view::npos) return;
    auto end = head.find(close, start + open.size());
    if (end == std::string_view::npos) return;
    // Only the text between the cols tags is searched, which keeps other parts of the head from
    // being read as columns.
    std::string_view inside = head.substr(start + open.size(), end - start - open.size());
    const std::string withSpace = "<" + prefix_ + "col ", withTab = "<" + prefix_ + "col\t";
    std::size_t at = 0;
    // Each form's next match is kept until reading passes it, so no stretch is searched twice.
    std::size_t nextSpace = inside.find(withSpace), nextTab = inside.find(withTab);
    while (true) {
        if (nextSpace != std::string_view::npos && nextSpace < at) nextSpace = inside.find(withSpace, at);
        if (nextTab != std::string_view::npos && nextTab < at) nextTab = inside.find(withTab, at);
        const std::size_t next = nextSpace != std::string_view::npos ? nextSpace : nextTab;
        if (next == std::string_view::npos) return;
        std::size_t gt = SheetXML::tagEnd(inside, next);
        if (gt == std::string_view::npos) return;
        auto attributes = SheetXML::attributes(inside.substr(next, gt + 1 - next));
        auto min = attributes.find("min"), max = attributes.find("max"), found = attributes.find("style");
        if (min != attributes.end() && max != attributes.end() && found != attributes.end()) {
            auto lo = parseInteger(min->second), hi = parseInteger(max->second);
            // Style 0 is not recorded. columnStyle then finds nothing for such a column, and set
            // goes on to the row's format.
            auto style = styleNumber(found->second);
            if (lo && hi && style && *style != "0")
                columnStyles_.push_back(ColumnStyle{static_cast<long>(*lo), static_cast<long>(*hi), *style});
        }
        at = gt + 1;
    }
}

namespace {

bool isNameStart(char c) {
    // Every byte from 80 hex up is accepted, so names with non-ASCII letters pass without being
    // decoded.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}
bool isNameByte(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether a row or cell tag reads as XML reads it: its name, then name="value" pairs (either
// quote, no "<" in a value, no name twice), then ">" or "/>". A tag that reads otherwise reads
// as something else once its row is written again, and the cells put in it would be lost.
bool isWellFormedTag(std::string_view tag) {
    const std::size_t n = tag.size();
    // Begins behind the "<", which the callers have already found.
    std::size_t i = 1;
    if (i >= n || !isNameStart(tag[i])) return false;
    while (i < n && isNameByte(tag[i])) ++i;
    std::set<std::string_view> names;
    while (true) {
        // Remembers where the blanks began, so an attribute that follows directly on the last
        // quote, as in a="1"b="2", is refused further down.
        const std::size_t spaceStart = i;
        while (i < n && isTagSpace(tag[i])) ++i;
        // The end found here must also be the last character of the tag; the two readings of where
        // the tag stops have to match.
        if (i < n && tag[i] == '>') return i + 1 == n;
        if (i + 1 < n && tag[i] == '/' && tag[i + 1] == '>') return i + 2 == n;
        if (i == spaceStart || i >= n || !isNameStart(tag[i])) return false;
        const std::size_t nameStart = i;
        while (i < n && isNameByte(tag[i])) ++i;
        if (!names.insert(tag.substr(nameStart, i - nameStart)).second) return false;
        while (i < n && isTagSpace(tag[i])) ++i;
        if (i >= n || tag[i] != '=') return false;
        ++i;
        while (i < n && isTagSpace(tag[i])) ++i;
        if (i >= n || (tag[i] != '"' && tag[i] != '\'')) return false;
        const char quote = tag[i++];
        while (i < n && tag[i] != quote) {
            if (tag[i] == '<') return false;
            ++i;
        }
        if (i >= n) return false;
        ++i;
    }
}

}  // namespace

// Rows may come without a number. Such a row gets the number after the one before it in the text:
// after a row 5 it is row 6, and the first is row 1. The result is sorted by number without
// duplicates, which set, headers and render rely on.
std::expected<std::vector<XLSXEditor::Row>, AttachmentReadError> XLSXEditor::parseRows(std::string_view text) const {
    std::vector<Row> rows;
    long running = 0;
    std::size_t at = 0;
    const std::string closing = "</" + prefix_ + "row>";
    while (auto start = findTag("row", text, at)) {
        std::size_t gt = SheetXML::tagEnd(text, *start);
        if (gt == std::string_view::npos) return std::unexpected(error("A row of the sheet is damaged."));
        std::string_view tag = text.substr(*start, gt + 1 - *start);
        if (!isWellFormedTag(tag)) return std::unexpected(error("A row of the sheet is damaged."));
        long number = running + 1;
        if (auto r = attr("r", tag)) {
            // An r that is not an integer is treated as missing, and the row keeps the counted
            // number.
            if (auto n = parseInteger(*r)) {
                // Rows outside the sheet's range would be lost or misplaced on saving.
                if (*n < 1 || *n > CellRef::lastRow) return std::unexpected(error("A row of the sheet is damaged."));
                number = static_cast<long>(*n);
            }
        }
        // Catches the counted case: a row without a number that follows the last possible one.
        if (number > CellRef::lastRow) return std::unexpected(error("A row of the sheet is damaged."));
        running = number;
        Row row;
        row.index = number;
        row.tag = std::string(tag);
        if (tag.ends_with("/>")) {
            // Kept so that a row nobody edits is written back exactly as it was. The flag tells
            // renderRow that this tag needs opening up before cells can go into it.
            row.original = row.tag;
            row.selfClosing = true;
            rows.push_back(std::move(row));
            at = gt + 1;
            continue;
        }
        std::size_t end = text.find(closing, gt + 1);
        if (end == std::string_view::npos) return std::unexpected(error("A row of the sheet is damaged."));
        const std::string_view inside = text.substr(gt + 1, end - gt - 1);
        // A row that starts inside this one: this one never closed, and the cells read as its own
        // are the next row's.
        if (findTag("row", inside)) return std::unexpected(error("A row of the sheet is damaged."));
        auto cells = parseCells(inside, number);
        if (!cells) return std::unexpected(cells.error());
        row.cells = std::move(*cells);
        row.original = std::string(text.substr(*start, end + closing.size() - *start));
        rows.push_back(std::move(row));
        // Goes on behind the closing tag, so the row's contents are not searched for rows a second
        // time.
        at = end + closing.size();
    }
    // Sorting happens after numbering, because a row without a number depends on its neighbour in
    // the text, not on its neighbour by number.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.index < b.index; });
    // Of two rows with one number a reader keeps the last one's cells, where an edit would go
    // into the first.
    if (std::adjacent_find(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.index == b.index; }) != rows.end())
        return std::unexpected(error("A row of the sheet is damaged."));
    return rows;
}

// Tells whether every v, f, is and t that opens in a cell's content also closes there. For each
// name the search moves from start tag to end tag, and self-closing elements are stepped over.
// Without this check, the first closing cell tag found could belong to a later cell.
bool XLSXEditor::closesWithin(std::string_view content) const {
    // A cell that starts inside this one: this one never closed.
    if (findTag("c", content)) return false;
    for (std::string_view name : {"v", "f", "is", "t"}) {
        const std::string close = "</" + prefix_ + std::string(name) + ">";
        std::size_t at = 0;
        while (auto start = findTag(name, content, at)) {
            const std::size_t gt = SheetXML::tagEnd(content, *start);
            if (gt == std::string_view::npos) return false;
            if (content[gt - 1] == '/') {
                at = gt + 1;
                continue;
            }
            const std::size_t end = content.find(close, gt + 1);
            if (end == std::string_view::npos) return false;
            at = end + close.size();
        }
    }
    return true;
}

// Columns count from 0 while rows count from 1. A cell without a usable reference takes the column
// after the previous one: behind B2 it is column 2, which is C. Cells stay in the order of the
// text, and each keeps its raw XML for writing back.
std::expected<std::vector<XLSXEditor::Cell>, AttachmentReadError> XLSXEditor::parseCells(std::string_view text, long row) const {
    std::vector<Cell> cells;
    long running = -1;
    std::size_t at = 0;
    const std::string closing = "</" + prefix_ + "c>";
    while (auto start = findTag("c", text, at)) {
        std::size_t gt = SheetXML::tagEnd(text, *start);
        if (gt == std::string_view::npos) return std::unexpected(error("A cell of the sheet is damaged."));
        std::string_view tag = text.substr(*start, gt + 1 - *start);
        if (!isWellFormedTag(tag)) return std::unexpected(error("A cell of the sheet is damaged."));
        auto attributes = SheetXML::attributes(tag);
        long column = running + 1;
        if (auto r = attributes.find("r"); r != attributes.end()) {
            if (auto ref = CellRef::parse(r->second)) {
                // A reader puts the cell where its reference says: in another row, it is read there.
                if (ref->row != row) return std::unexpected(error("A cell of the sheet is damaged."));
                column = ref->column;
            }
        }
        if (column > CellRef::lastColumn) return std::unexpected(error("A cell of the sheet is damaged."));
        running = column;
        Cell cell;
        cell.column = column;
        // Goes through styleNumber, so an s that is not a plain index leaves the cell without a
        // style.
        if (auto s = attributes.find("s"); s != attributes.end()) cell.style = styleNumber(s->second);
        if (tag.ends_with("/>")) {
            cell.xml = std::string(tag);
            cells.push_back(std::move(cell));
            at = gt + 1;
            continue;
        }
        std::size_t end = text.find(closing, gt + 1);
        if (end == std::string_view::npos) return std::unexpected(error("A cell of the sheet is damaged."));
        std::string_view content = text.substr(gt + 1, end - gt - 1);
        // What the cell holds is read as a reader reads it only when each of its parts closes
        // inside it; otherwise a reader reads the row otherwise, or not at all.
        if (!closesWithin(content)) return std::unexpected(error("A cell of the sheet is damaged."));
        auto type = attributes.find("t");
        // A cell without a t attribute is read as "n", and its v text is then taken as it stands.
        cell.text = cellText(content, type == attributes.end() ? std::string_view("n") : std::string_view(type->second));
        cell.xml = std::string(text.substr(*start, end + closing.size() - *start));
        // Emptiness of the text decides this, so a cell that holds only a format, or a formula
        // without a stored result, does not count as filled. The formula is recorded separately,
        // because set has to refuse it in either case.
        cell.hasValue = !cell.text.empty();
        cell.hasFormula = findTag("f", content).has_value();
        cells.push_back(std::move(cell));
        at = end + closing.size();
    }
    // Of two cells of one column a reader keeps the last, where an edit would go into the first.
    std::vector<long> columns;
    columns.reserve(cells.size());
    for (const Cell& cell : cells) columns.push_back(cell.column);
    // A copy of the column numbers is sorted, which finds duplicates anywhere in the row and
    // leaves the cells' own order alone.
    std::ranges::sort(columns);
    if (std::ranges::adjacent_find(columns) != columns.end()) return std::unexpected(error("A cell of the sheet is damaged."));
    return cells;
}

namespace {

// The contents of every element opened by `open` and closed by `close`, in order.
std::vector<std::string_view> contents(std::string_view open, std::string_view close, std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (true) {
        std::size_t found = text.find(open, at);
        if (found == std::string_view::npos) return out;
        std::size_t after = found + open.size();
        // The name is checked before the tag's end is sought, so many lookalike names
        // ("<vx") never each scan on to the same far ">".
        if (after >= text.size() || (text[after] != '>' && text[after] != ' ' && text[after] != '/')) {
            at = after;
            continue;
        }
        std::size_t gt = SheetXML::tagEnd(text, after);
        if (gt == std::string_view::npos) return out;
        // A self-closing element has no contents and adds no entry, so an empty v or t reads as no
        // text.
        if (text[gt - 1] == '/') {
            at = gt + 1;
            continue;
        }
        std::size_t end = text.find(close, gt + 1);
        if (end == std::string_view::npos) return out;
        out.push_back(text.substr(gt + 1, end - gt - 1));
        at = end + close.size();
    }
}

}  // namespace

// The type decides where the text comes from. "inlineStr" joins the t elements inside the cell,
// "s" takes v as a position in strings_, and every other type gives v itself. For type "s" a v of
// 3 gives the fourth shared string.
std::string XLSXEditor::cellText(std::string_view content, std::string_view type) const {
    if (type == "inlineStr") {
        auto is = contents("<" + prefix_ + "is", "</" + prefix_ + "is>", content);
        if (is.empty()) return "";
        std::string_view inline_ = is.front();
        // Text from the first phonetic guide onward is left out, since its t elements would
        // otherwise be joined to the visible text.
        if (auto phonetic = inline_.find("<" + prefix_ + "rPh"); phonetic != std::string_view::npos)
            inline_ = inline_.substr(0, phonetic);
        std::string out;
        for (auto t : contents("<" + prefix_ + "t", "</" + prefix_ + "t>", inline_)) out += unescape(t);
        return out;
    }
    auto v = contents("<" + prefix_ + "v", "</" + prefix_ + "v>", content);
    std::string value = v.empty() ? std::string() : unescape(v.front());
    if (type == "s") {
        auto i = parseInteger(value);
        // An index that is missing, negative or beyond the list gives an empty text, which
        // parseCells counts as no value.
        if (!i || *i < 0 || *i >= static_cast<long long>(strings_.size())) return "";
        return strings_[static_cast<std::size_t>(*i)];
    }
    return value;
}

// The named entities come first, then the numeric ones, and "&amp;" last. Were it first,
// "&amp;lt;" would turn into "&lt;" and then into "<", although it stands for the text "&lt;".
std::string XLSXEditor::unescape(std::string_view text) {
    if (text.find('&') == std::string_view::npos) return std::string(text);
    std::string s(text);
    const auto replaceAll = [&](std::string_view from, std::string_view to) { s = Text::replacingAll(std::move(s), from, to); };
    replaceAll("&lt;", "<");
    replaceAll("&gt;", ">");
    replaceAll("&quot;", "\"");
    replaceAll("&apos;", "'");
    // Numeric references, each replaced by its character or dropped when it names none; what a
    // reference yields is not read again, so "&#38;#65;" stays the text "&#65;".
    std::string out;
    std::size_t at = 0;
    while (at < s.size()) {
        std::size_t amp = s.find("&#", at);
        if (amp == std::string::npos) break;
        std::size_t i = amp + 2;
        bool hex = i < s.size() && s[i] == 'x';
        if (hex) ++i;
        std::size_t digits = i;
        while (digits < s.size() && (hex ? std::isxdigit(static_cast<unsigned char>(s[digits])) != 0
                                         : (s[digits] >= '0' && s[digits] <= '9')))
            ++digits;
        // Not a complete reference: no digits, or no ";" after them. Only the text through the "&"
        // is copied, and the search resumes right behind it, so the rest is kept as ordinary text.
        if (digits == i || digits >= s.size() || s[digits] != ';') {
            out.append(s, at, amp + 1 - at);
            at = amp + 1;
            continue;
        }
        out.append(s, at, amp - at);
        std::uint32_t value = 0;
        // For "&#x41;" the digits "41" are read in base 16 and give "A". A number too large for 32
        // bits sets `ec`, and surrogates and values above 10FFFF are refused, so what reaches
        // appendScalar is a real scalar.
        auto [ptr, ec] = std::from_chars(s.data() + i, s.data() + digits, value, hex ? 16 : 10);
        if (ec == std::errc() && ptr == s.data() + digits && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF))
            OfficeText::appendScalar(out, value);
        at = digits + 1;
    }
    out.append(s, at);
    s = std::move(out);
    replaceAll("&amp;", "&");
    return s;
}

// Gives the positions in cellXfs whose number format means text. A missing or unreadable styles
// part gives an empty set, and then only headers keep numbers as text.
std::set<long> XLSXEditor::textStyles(const ZipArchive& zip) {
    std::set<long> result;
    auto bytes = zip.dataNamed("xl/styles.xml");
    if (!bytes || !*bytes) return result;
    auto root = XMLNode::parse(**bytes);
    if (!root) return result;
    // Format 49 counts as text without being declared; formats the workbook declares with the code
    // "@" are added to it.
    std::set<long long> ids{49};
    if (auto numFmts = (*root)->first("numFmts")) {
        for (const auto& f : numFmts->all("numFmt")) {
            if (f->attr("formatCode") != "@") continue;
            if (auto id = f->attr("numFmtId")) {
                if (auto n = parseInteger(*id)) ids.insert(*n);
            }
        }
    }
    if (auto xfs = (*root)->first("cellXfs")) {
        // Counts every xf, whether or not it matches, because a cell's s attribute is a position
        // in this list.
        long i = 0;
        for (const auto& xf : xfs->all("xf")) {
            long long id = 0;
            if (auto raw = xf->attr("numFmtId")) id = parseInteger(*raw).value_or(0);
            if (ids.contains(id)) result.insert(i);
            ++i;
        }
    }
    return result;
}

// Gives 0 when nothing is filled, so the row after it is always where new data can start. Rows
// that hold only formatted blank cells do not count.
long XLSXEditor::lastFilledRow() const {
    long last = 0;
    for (const auto& row : rows_)
        if (std::any_of(row.cells.begin(), row.cells.end(), [](const Cell& c) { return c.hasValue; }))
            last = std::max(last, row.index);
    return last;
}

// The first row with two or more filled cells is taken as the header, which steps over a title
// standing alone: with a title in row 1 and four column names in row 3, the answer is 3. When no
// row has two, the first filled row is used.
std::optional<long> XLSXEditor::headerRow() const {
    std::optional<long> first;
    for (const auto& row : rows_) {
        auto filled = std::count_if(row.cells.begin(), row.cells.end(), [](const Cell& c) { return c.hasValue; });
        if (filled == 0) continue;
        if (filled >= 2) return row.index;
        if (!first) first = row.index;
    }
    return first;
}

// Keyed by column counted from 0, the same as Cell::column and CellRef. Columns without a header
// text have no entry.
std::map<long, std::string> XLSXEditor::headers() const {
    std::map<long, std::string> out;
    auto header = headerRow();
    if (!header) return out;
    for (const auto& row : rows_) {
        if (row.index != *header) continue;
        for (const auto& cell : row.cells)
            if (cell.hasValue) out[cell.column] = cell.text;
        break;
    }
    return out;
}

// Builds a full grid from the top left, so gaps in the sheet become empty strings: with values
// only in rows 1 and 4, the result has four rows. The width is that of the rightmost filled cell.
// Rows that are present but hold no value at the end are left out.
std::expected<XLSXEditor::Table, AttachmentReadError> XLSXEditor::table() const {
    long rowCount = 0, columnCount = 0;
    for (const auto& row : rows_) {
        rowCount = std::max(rowCount, row.index);
        for (const auto& cell : row.cells)
            if (cell.hasValue) columnCount = std::max(columnCount, cell.column + 1);
    }
    if (rowCount == 0 || columnCount == 0) return Table();
    // Trailing rows without values are dropped anyway; size the grid to the last filled one.
    rowCount = lastFilledRow();
    // Multiplied as 64-bit numbers and checked before the grid is allocated, since one value far
    // down and one far to the right are enough to ask for a huge table.
    if (static_cast<long long>(rowCount) * columnCount > maxTableCells)
        return std::unexpected(error("The sheet " + sheet_.name + " is too big to write as text (" +
                                     std::to_string(rowCount) + " rows by " + std::to_string(columnCount) +
                                     " columns); write an .xlsx instead."));
    Table grid(static_cast<std::size_t>(rowCount), std::vector<std::string>(static_cast<std::size_t>(columnCount)));
    for (const auto& row : rows_) {
        // Rows below the last filled one may still be in rows_, and the grid has no place for
        // them.
        if (row.index > rowCount) continue;
        for (const auto& cell : row.cells)
            if (cell.hasValue) grid[static_cast<std::size_t>(row.index - 1)][static_cast<std::size_t>(cell.column)] = cell.text;
    }
    return grid;
}

// Writing cells and saving.

std::optional<std::string> XLSXEditor::columnStyle(long column) const {
    // `column` counts from 0 but min and max from 1, hence the + 1: a range from 2 to 4 covers
    // columns 1 to 3. The first range that fits wins.
    for (const auto& range : columnStyles_)
        if (range.min <= column + 1 && column + 1 <= range.max) return range.style;
    return std::nullopt;
}

// Looks the header up anew for each call, so a header cell written earlier already affects the
// cells below it. append fetches the headers once and calls the other overload directly.
std::expected<void, AttachmentReadError> XLSXEditor::set(std::string_view ref, std::string_view value) {
    auto parsed = CellRef::parse(ref);
    if (!parsed) return std::unexpected(error(std::string(ref) + " isn’t a cell reference like B2."));
    auto all = headers();
    std::optional<std::string> header;
    if (auto h = all.find(parsed->column); h != all.end()) header = h->second;
    return set(*parsed, value, header);
}

// Puts one value into the sheet, creating the row and the cell where needed. It keeps rows_ sorted
// and one cell per column, and it leaves the rows untouched when it refuses a formula cell. An
// empty value is allowed and leaves a blank cell with its format.
std::expected<void, AttachmentReadError> XLSXEditor::set(CellRef ref, std::string_view value,
                                                         const std::optional<std::string>& header) {
    const long c = ref.column, r = ref.row;
    // Rows stay sorted by number, so the row (the first of that number) is found by halving.
    auto rowIt = std::lower_bound(rows_.begin(), rows_.end(), r, [](const Row& row, long n) { return row.index < n; });
    if (rowIt != rows_.end() && rowIt->index != r) rowIt = rows_.end();
    const std::string refText = CellRef::letters(c) + std::to_string(r);
    std::vector<Cell>::iterator cellIt;
    if (rowIt != rows_.end()) {
        cellIt = std::find_if(rowIt->cells.begin(), rowIt->cells.end(), [&](const Cell& cell) { return cell.column == c; });
        if (cellIt != rowIt->cells.end() && cellIt->hasFormula)
            return std::unexpected(error(refText + " holds a formula in the template; leave it, the sheet works it out."));
    } else {
        // No step after this one can fail, so a new row never stays behind without its cell. It is
        // dirty from the start because it has no `original` text to write.
        Row row;
        row.index = r;
        row.tag = "<" + prefix_ + "row r=\"" + std::to_string(r) + "\">";
        row.dirty = true;
        auto before = std::upper_bound(rows_.begin(), rows_.end(), r, [](long n, const Row& other) { return n < other.index; });
        // Inserting may move every row in memory, so the iterator is taken from the result, and
        // cellIt is set from the new row.
        rowIt = rows_.insert(before, std::move(row));
        cellIt = rowIt->cells.end();
    }
    Row& row = *rowIt;
    const bool exists = cellIt != row.cells.end();

    // The cell's own format comes first, then the column's, then the row's. The row's counts only
    // when customFormat is "1", as XML tags may carry an s that is not meant to apply.
    std::optional<std::string> style;
    if (exists && cellIt->style) {
        style = cellIt->style;
    } else if (auto columnFormat = columnStyle(c)) {
        style = columnFormat;
    } else if (attr("customFormat", row.tag) == "1") {
        if (auto rowStyle = attr("s", row.tag)) style = styleNumber(*rowStyle);
    }
    // The chosen format also affects the value: when it is one of textStyles_, "00123" and "123"
    // alike are stored as text.
    bool textColumn = false;
    if (style) {
        if (auto n = parseInteger(*style)) textColumn = textStyles_.contains(static_cast<long>(*n));
    }
    const SheetValue kind = SheetValue::decide(value, header, textColumn);
    Cell cell;
    cell.column = c;
    // The cell's XML is built anew from reference, style and value, so nothing else of the
    // previous cell is carried over.
    cell.xml = SheetXML::cell(refText, kind, style, prefix_);
    cell.style = style;
    cell.hasValue = kind.kind != SheetValue::Kind::empty;
    // The fields are filled as parseCells would fill them, so headers, lastFilledRow and table see
    // the new value without reading the sheet again.
    cell.text = std::string(value);
    if (exists) {
        *cellIt = std::move(cell);
    } else {
        // Goes in front of the first cell further right: with cells in columns 0 and 3, a new
        // column 1 lands before column 3.
        auto before = std::find_if(row.cells.begin(), row.cells.end(), [&](const Cell& other) { return other.column > c; });
        row.cells.insert(before, std::move(cell));
    }
    row.dirty = true;
    changed_ = true;
    return {};
}

// Writes below the last filled row and returns the first and last row numbers used. Rows whose
// texts are all empty are dropped first, so they leave no gaps, and nothing is returned when none
// remain. With data down to row 10, three kept rows give 11 and 13.
std::expected<std::optional<std::pair<long, long>>, AttachmentReadError> XLSXEditor::append(const Table& rows) {
    std::vector<const std::vector<std::string>*> kept;
    for (const auto& row : rows)
        if (std::any_of(row.begin(), row.end(), [](const std::string& t) { return !t.empty(); })) kept.push_back(&row);
    if (kept.empty()) return std::optional<std::pair<long, long>>();
    const long filled = lastFilledRow();
    // The count is compared on its own first, so that it fits a long when it is added to `filled`.
    if (kept.size() > static_cast<std::size_t>(CellRef::lastRow) ||
        filled + static_cast<long>(kept.size()) > CellRef::lastRow)
        return std::unexpected(error("That goes past the sheet's last row."));
    const long first = filled + 1, last = filled + static_cast<long>(kept.size());
    // Taken once, before anything is written, so rows added by this call do not become headers for
    // the ones after them.
    const auto all = headers();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto& texts = *kept[i];
        if (texts.size() > static_cast<std::size_t>(CellRef::lastColumn) + 1)
            return std::unexpected(error("A row has more than 16384 cells, the sheet's last column is XFD."));
        for (std::size_t k = 0; k < texts.size(); ++k) {
            // An empty text does not touch its cell, so a format or formula already standing there
            // remains.
            if (texts[k].empty()) continue;
            std::optional<std::string> header;
            if (auto h = all.find(static_cast<long>(k)); h != all.end()) header = h->second;
            auto written = set(CellRef(static_cast<long>(k), first + static_cast<long>(i)), texts[k], header);
            if (!written) return std::unexpected(written.error());
        }
    }
    return std::optional<std::pair<long, long>>(std::make_pair(first, last));
}

namespace {

bool isXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Where a quoted attribute value that starts at `at` ends (one past its closing quote).
std::optional<std::size_t> quotedValueEnd(std::string_view text, std::size_t at) {
    if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return std::nullopt;
    auto close = text.find(text[at], at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return close + 1;
}

// `name`, optional blanks, "=", optional blanks and a quoted value, starting at `at`.
std::optional<std::size_t> attributeEnd(std::string_view text, std::size_t at, std::string_view name) {
    if (text.substr(at, name.size()) != name) return std::nullopt;
    std::size_t i = at + name.size();
    while (i < text.size() && isXMLSpace(text[i])) ++i;
    // A longer name stops here: looking for "r" in "ref" finds an "e" where the "=" should be.
    if (i >= text.size() || text[i] != '=') return std::nullopt;
    ++i;
    while (i < text.size() && isXMLSpace(text[i])) ++i;
    return quotedValueEnd(text, i);
}

// The row tag without its `spans` attribute. It walks the attributes as they are read, so text
// inside a quoted value (" spans=\"" in another attribute's value) is never taken for one.
std::string withoutSpans(std::string_view tag) {
    // spans states which columns a row covers, and a new cell may lie outside them, so a rebuilt
    // row goes without it. The blanks before the attribute go too, so r="2" spans="1:3" ht="15"
    // becomes r="2" ht="15".
    std::string out;
    std::size_t i = 0;
    while (i < tag.size()) {
        if (tag[i] == '"' || tag[i] == '\'') {
            const std::size_t close = tag.find(tag[i], i + 1);
            const std::size_t end = close == std::string_view::npos ? tag.size() : close + 1;
            out.append(tag, i, end - i);
            i = end;
            continue;
        }
        if (isXMLSpace(tag[i])) {
            std::size_t j = i;
            while (j < tag.size() && isXMLSpace(tag[j])) ++j;
            if (auto end = attributeEnd(tag, j, "spans")) {
                i = *end;
                continue;
            }
            // The blanks belong to some other attribute, so they are copied and the walk goes on
            // behind them.
            out.append(tag, i, j - i);
            i = j;
            continue;
        }
        out += tag[i++];
    }
    return out;
}

// The row text with its opening tag numbering the row `number`: the value of its `r`
// attribute replaced, or, when it has none, an `r` added right after the element's name.
std::string withRowNumber(std::string_view text, std::size_t nameEnd, long number) {
    // `text` begins with the row's "<", and `nameEnd` is the position right after its name, which
    // is 4 for a row without a prefix.
    const std::size_t gt = SheetXML::tagEnd(text, 0);
    if (gt == std::string_view::npos) return std::string(text);
    const std::string value = "\"" + std::to_string(number) + "\"";
    std::string out;
    // `copied` marks how much of the text is already in `out`. The stretch before a replaced value
    // is added in one go, and the remainder follows at the end.
    std::size_t i = nameEnd, copied = 0;
    bool replaced = false;
    // Walks the attributes as they are read, so text inside a quoted value is never touched.
    while (i < gt) {
        if (!isXMLSpace(text[i])) {
            if (text[i] == '/') { ++i; continue; }
            while (i < gt && text[i] != '=' && !isXMLSpace(text[i]) && text[i] != '/') ++i;
            while (i < gt && isXMLSpace(text[i])) ++i;
            if (i < gt && text[i] == '=') {
                ++i;
                while (i < gt && isXMLSpace(text[i])) ++i;
                if (auto end = quotedValueEnd(text, i)) i = *end;
            }
            continue;
        }
        std::size_t j = i;
        while (j < gt && isXMLSpace(text[j])) ++j;
        // Looked for only after a blank, and the value has to end inside the tag, so an r among
        // the cells that follow is never touched.
        if (auto end = attributeEnd(text, j, "r"); end && *end <= gt + 1) {
            std::size_t open = j + 1;
            while (text[open] != '"' && text[open] != '\'') ++open;
            out.append(text, copied, open - copied);
            out += value;
            copied = *end;
            replaced = true;
            i = *end;
            continue;
        }
        i = j;
    }
    // With no r to replace, one is put right behind the element's name, ahead of the other
    // attributes.
    if (!replaced) return std::string(text.substr(0, nameEnd)) + " r=" + value + std::string(text.substr(nameEnd));
    out.append(text, copied);
    return out;
}

}  // namespace

// Used for dirty rows only. The cells go out in the order they are held, each with its stored XML,
// so those that were not edited keep theirs unchanged.
std::string XLSXEditor::renderRow(const Row& row) const {
    std::string tag = row.tag;
    if (row.selfClosing) {
        // Turns a self-closing tag into a start tag: the last two characters are cut, blanks left
        // at the end are trimmed, and ">" is added. The cells can then follow it, and the end tag
        // below closes the row.
        tag.resize(tag.size() >= 2 ? tag.size() - 2 : 0);
        std::size_t start = 0, end = tag.size();
        auto blank = [](char c) { return c == ' ' || c == '\t'; };
        while (start < end && blank(tag[start])) ++start;
        while (end > start && blank(tag[end - 1])) --end;
        tag = tag.substr(start, end - start) + ">";
    }
    std::string out = withoutSpans(tag);
    for (const auto& cell : row.cells) out += cell.xml;
    out += "</" + prefix_ + "row>";
    return out;
}

// Computes the smallest rectangle around all cells held, blank formatted ones included: cells B2
// and D10 give "B2:D10", and a lone B2 gives "B2". It returns a new head and leaves head_ as it
// is, so rendering can be repeated.
std::string XLSXEditor::updatedDimension(std::string_view head) const {
    bool any = false;
    long minRow = 0, maxRow = 0, minColumn = 0, maxColumn = 0;
    for (const auto& row : rows_) {
        for (const auto& cell : row.cells) {
            if (!any) {
                minRow = maxRow = row.index;
                minColumn = maxColumn = cell.column;
                any = true;
                continue;
            }
            minRow = std::min(minRow, row.index);
            maxRow = std::max(maxRow, row.index);
            minColumn = std::min(minColumn, cell.column);
            maxColumn = std::max(maxColumn, cell.column);
        }
    }
    // Without cells there is no range to state, so the head keeps whatever dimension it had.
    if (!any) return std::string(head);
    const std::string first = CellRef::letters(minColumn) + std::to_string(minRow);
    const std::string last = CellRef::letters(maxColumn) + std::to_string(maxRow);
    const std::string range = first == last ? first : first + ":" + last;

    // Only a dimension before the cells part is rewritten, and only one that ends before it.
    const auto cells = findPrefixedElement(head, "sheetData");
    const std::size_t cellsAt = cells ? cells->first : head.size();
    if (auto match = findPrefixedElement(head.substr(0, cellsAt), "dimension")) {
        std::size_t gt = SheetXML::tagEnd(head, match->first);
        if (gt != std::string_view::npos && gt < cellsAt) {
            std::string_view tag = head.substr(match->first, gt + 1 - match->first);
            std::string replaced;
            std::size_t i = 0;
            // Only an attribute named `ref`: never text inside another one's quoted value.
            while (i < tag.size()) {
                if (tag[i] == '"' || tag[i] == '\'') {
                    const std::size_t close = tag.find(tag[i], i + 1);
                    const std::size_t end = close == std::string_view::npos ? tag.size() : close + 1;
                    replaced.append(tag, i, end - i);
                    i = end;
                    continue;
                }
                // The name has to follow a blank, so an attribute that merely ends in "ref" is
                // copied like any other text.
                if (i > 0 && isXMLSpace(tag[i - 1]))
                    if (auto end = attributeEnd(tag, i, "ref")) {
                        replaced += "ref=\"" + range + "\"";
                        i = *end;
                        continue;
                    }
                replaced += tag[i++];
            }
            return std::string(head.substr(0, match->first)) + replaced + std::string(head.substr(gt + 1));
        }
    }
    // A new one goes before the first part that follows it, and never inside the cells tag.
    const auto insertedAt = [&](std::size_t at) {
        return std::string(head.substr(0, at)) + "<" + prefix_ + "dimension ref=\"" + range + "\"/>" + std::string(head.substr(at));
    };
    // The names are in the order a worksheet holds its parts, and the dimension precedes them all,
    // so the first name found marks the place.
    for (std::string_view name : {"sheetViews", "sheetFormatPr", "cols"}) {
        const std::string needle = "<" + prefix_ + std::string(name);
        if (auto at = head.substr(0, cellsAt).find(needle); at != std::string_view::npos) return insertedAt(at);
    }
    // None of those parts is present, so the dimension goes directly in front of the cells part.
    if (cells) return insertedAt(cellsAt);
    return std::string(head);
}

// Joins head_, the rows and tail_ into the sheet's text. Rows that were not edited are copied from
// `original`; only dirty ones pass through renderRow, and the dimension is updated only after a
// change.
std::string XLSXEditor::render() const {
    std::string out;
    std::size_t size = head_.size() + tail_.size();
    for (const auto& row : rows_) size += row.original.size();
    out.reserve(size + size / 8);
    if (changed_) out += updatedDimension(head_);
    else out += head_;
    // Rows are held sorted, so one without a number of its own may land where reading it back
    // would count it as another row; such a row is given its number explicitly.
    const std::size_t nameEnd = 1 + prefix_.size() + 3;
    long running = 0;
    for (const auto& row : rows_) {
        const bool rebuilt = changed_ && row.dirty;
        // A row can go out as it is when counting on from the row above gives its number, or when
        // its tag states a number that parseInteger can read.
        const bool keepsItsNumber = running + 1 == row.index || [&] {
            auto r = attr("r", row.tag);
            return r && parseInteger(*r).has_value();
        }();
        running = row.index;
        const std::string rendered = rebuilt ? renderRow(row) : std::string();
        const std::string& text = rebuilt ? rendered : row.original;
        if (keepsItsNumber) out += text;
        else out += withRowNumber(text, nameEnd, row.index);
    }
    out += tail_;
    return out;
}

// Writes a new package with the entries in their existing order. The sheet's entry gets the
// rendered text, and the others are copied over from zip_. The editor itself is not changed, so
// more cells can be set and saved again afterwards.
std::expected<std::string, AttachmentReadError> XLSXEditor::save() const {
    const std::string sheetText = render();
    ZipWriter writer;
    bool written = false;
    for (const auto& entry : zip_.entries()) {
        if (!written && entry.name == sheet_.path) {
            if (auto added = writer.add(entry.name, sheetText, ZipWriter::Method::deflated); !added)
                return std::unexpected(added.error());
            written = true;
            continue;
        }
        if (auto copied = writer.copy(entry, zip_); !copied) return std::unexpected(copied.error());
    }
    // The edited sheet must be in the package, or the rows reported as written would be lost.
    if (!written) return std::unexpected(error("The sheet " + sheet_.name + " couldn’t be saved in its workbook."));
    return writer.finish();
}

}  // namespace morvane
