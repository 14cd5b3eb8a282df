/*
 * Reads a workbook into one table per sheet, with dates written in ISO form. The shared strings,
 * the date styles and the 1904 flag are gathered first, because SheetReader resolves each cell as
 * its closing tag arrives. parseSheet drives expat over a worksheet that comes either in slices of
 * an unpacked part or piece by piece from the inflater, and the callbacks fill SheetReader's rows.
 * One budget and one deadline span all sheets: running out of either ends the parse without an
 * error, while damage fails the whole read.
 */
#include "MorvaneCore/Attachments/XLSXAttachmentReader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <expat.h>
#include <fmt/format.h>

#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Attachments/OfficeReading.h"
#include "MorvaneCore/Foundation/ReadDeadline.h"
#include "MorvaneCore/Foundation/RawDeflate.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/CRC32.h"
#include "MorvaneCore/Office/CellRef.h"
#include "MorvaneCore/Office/OfficeParts.h"
#include "MorvaneCore/Office/SheetXML.h"
#include "MorvaneCore/Office/XMLNode.h"

namespace morvane {

namespace {

// Accepts the text only if all of it is one number. from_chars takes no leading plus, so that is
// removed first; "12a", an empty text or an overflow gives nothing.
std::optional<long long> integer(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    long long v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Works like integer, but "inf" and "nan" do parse, so isoDate has to test for finite values.
std::optional<double> number(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    double v = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// The handlers go by the name without its prefix, so x:row and row are treated alike.
std::string localName(const char* qualified) {
    std::string_view n(qualified);
    auto colon = n.rfind(':');
    return std::string(colon == std::string_view::npos ? n : n.substr(colon + 1));
}

// expat passes names and values alternately, ended by a null, hence the step of two.
const char* attribute(const XML_Char** attributes, std::string_view name) {
    for (const XML_Char** a = attributes; a && *a; a += 2)
        if (name == a[0]) return a[1];
    return nullptr;
}

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 thus falls in 1969,
    // with era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // The shift by 399 makes the division round down for negative years, which keeps yoe within 0
    // to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Undoes daysFromCivil: 0 gives doe 135080, yoe 369, doy 306 and mp 10, so January 1, and the last
// line moves the year from 1969 to 1970.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// State of one worksheet's parse. strings, dateStyles and budget are references, so they must
// outlive it; row collects the open row until its end tag moves it into rows.
struct SheetReader {
    XML_Parser parser = nullptr;
    const std::vector<std::string>& strings;
    const std::set<long>& dateStyles;
    bool date1904;
    std::vector<std::vector<std::string>> rows;
    std::size_t truncatedRows = 0;
    std::vector<std::string> row;
    long long rowIndex = -1;
    long cellColumn = 0;
    std::string cellType;
    long cellStyle = 0;
    std::string value, inlineText;
    bool inValue = false, inInline = false, inPhonetic = false;
    std::optional<std::string> damage;
    // Cells and rows, padding included, come out of the read's budget; once it is spent the
    // parse stops and what was kept stays.
    OfficeReading::Budget& budget;
    bool stopped = false;
    std::size_t elements = 0;
    // The widest row so far: squaring makes every row this wide, so each is counted so.
    std::size_t widest = 0;

    // rows may hold one more than this: the tests below are size() <= limit, which leaves room for
    // a first row and limit more.
    static constexpr std::size_t limit = AttachmentLimits::maxRows;

    SheetReader(XML_Parser parser, const std::vector<std::string>& strings, const std::set<long>& dateStyles, bool date1904,
                OfficeReading::Budget& budget)
        : parser(parser), strings(strings), dateStyles(dateStyles), date1904(date1904), budget(budget) {}

    // Stopping makes XML_Parse report an error, so damage is what tells parseSheet that the sheet
    // was rejected and why.
    void fail(std::string reason) {
        damage = std::move(reason);
        XML_StopParser(parser, XML_FALSE);
    }

    // Also ends in an expat error, but the stopped flag makes parseSheet treat it as success.
    void stop() {
        stopped = true;
        XML_StopParser(parser, XML_FALSE);
    }

    void start(const std::string& name, const XML_Char** attributes) {
        // The registry drops what a read that ran out of time made.
        if (++elements % 4096 == 0 && ReadDeadline::passed()) return stop();
        if (name == "row") {
            // A row without a number follows the previous one; rowIndex starts at -1, so the first
            // lands on 0.
            long long position = rowIndex + 1;
            if (const char* r = attribute(attributes, "r"))
                if (auto n = integer(r)) position = *n - 1;
            // Past the sheet's last row a number can only make rows without end.
            if (position < 0 || position >= CellRef::lastRow) return fail("a row lies outside the sheet");
            if (rows.size() <= limit) {
                // Skipped rows are filled in as empty ones: with 2 rows kept and r="5", position
                // is 4, two blanks are added and the row lands at index 4. The cap keeps a far row
                // number from growing the table past limit + 1 rows.
                const std::size_t upTo = std::min(static_cast<std::size_t>(position), limit + 1);
                if (upTo > rows.size() && !budget.take(std::int64_t((upTo - rows.size()) * std::max<std::size_t>(widest, 1)), 0))
                    return stop();
                while (rows.size() < upTo) rows.emplace_back();
            } else {
                ++truncatedRows;
            }
            rowIndex = position;
            row.clear();
        } else if (name == "c") {
            std::optional<long> col;
            if (const char* r = attribute(attributes, "r")) col = XLSXAttachmentReader::column(r);
            // A cell without a reference goes to the right of the last one.
            cellColumn = col ? *col : static_cast<long>(row.size());
            if (cellColumn > CellRef::lastColumn) return fail("a cell lies beyond column XFD");
            const char* t = attribute(attributes, "t");
            // A missing type is taken as a plain number, and a missing style as style 0.
            cellType = t ? t : "n";
            cellStyle = 0;
            if (const char* s = attribute(attributes, "s"))
                if (auto n = integer(s); n && *n >= std::numeric_limits<long>::min() && *n <= std::numeric_limits<long>::max())
                    cellStyle = static_cast<long>(*n);
            value.clear();
            inlineText.clear();
        } else if (name == "v") {
            inValue = true;
        } else if (name == "is") {
            inInline = true;
        } else if (name == "rPh") {
            inPhonetic = true;
        }
    }

    void end(const std::string& name) {
        if (name == "v") {
            inValue = false;
        } else if (name == "is") {
            inInline = false;
        } else if (name == "rPh") {
            inPhonetic = false;
        } else if (name == "c") {
            // Past the row limit no text is built and nothing is charged.
            if (rows.size() > limit) return;
            std::string text;
            if (cellType == "s") {
                // The value is an index into the shared strings; one that is no number or out of
                // range leaves the cell empty.
                auto index = integer(value);
                if (index && *index >= 0 && static_cast<std::size_t>(*index) < strings.size()) text = strings[static_cast<std::size_t>(*index)];
            } else if (cellType == "inlineStr") {
                text = inlineText;
            } else if (cellType == "b") {
                text = value == "1" ? "TRUE" : value == "0" ? "FALSE" : value;
            } else if (cellType == "str" || cellType == "e" || cellType == "d") {
                text = value;
            } else if (auto serial = dateStyles.contains(cellStyle) ? number(value) : std::nullopt) {
                text = XLSXAttachmentReader::isoDate(*serial, date1904);
            } else {
                text = value;
            }
            // With 10 rows read at width 3, a cell at index 5 charges (6 - 3) * 10 = 30 here, and
            // the row's end charges 6: with the first 30 that makes 66, the 11 * 6 cells of the
            // squared table.
            const auto at = static_cast<std::size_t>(cellColumn);
            // Widening counts the new columns in every row read before; this row counts at its end.
            const std::int64_t wider = at + 1 > widest ? std::int64_t((at + 1 - widest) * rows.size()) : 0;
            if (!budget.take(wider, OfficeReading::Budget::characters(text))) return stop();
            widest = std::max(widest, at + 1);
            // Cells are placed by column, so gaps stay as empty strings.
            if (row.size() <= at) row.resize(at + 1);
            row[at] = std::move(text);
        } else if (name == "row") {
            if (rows.size() <= limit) {
                // A row costs at least one even before any cell has been seen, so empty rows use
                // up the budget too.
                if (!budget.take(std::int64_t(std::max<std::size_t>(widest, 1)), 0)) return stop();
                rows.push_back(std::move(row));
            }
            row.clear();
        }
    }

    // expat may hand over one text in several calls, so pieces are appended. Phonetic runs inside
    // an inline string are left out of its text.
    void characters(std::string_view s) {
        if (inValue) value.append(s);
        else if (inInline && !inPhonetic) inlineText.append(s);
    }
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    static_cast<SheetReader*>(data)->start(localName(name), attributes);
}
void XMLCALL onEnd(void* data, const XML_Char* name) { static_cast<SheetReader*>(data)->end(localName(name)); }
void XMLCALL onCharacters(void* data, const XML_Char* s, int length) {
    static_cast<SheetReader*>(data)->characters(std::string_view(s, static_cast<std::size_t>(length)));
}
// The error status makes expat end the parse, so a sheet that refers to an external entity is
// reported as damaged.
int XMLCALL onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) { return XML_STATUS_ERROR; }

}  // namespace

std::optional<long> XLSXAttachmentReader::column(std::string_view text) { return CellRef::columnNumber(text); }

std::expected<std::vector<std::string>, AttachmentReadError> XLSXAttachmentReader::sharedStrings(const ZipArchive& zip) {
    return SheetXML::sharedStrings(zip);
}

std::expected<std::set<long>, AttachmentReadError> XLSXAttachmentReader::dateStyles(const ZipArchive& zip) {
    auto bytes = zip.dataNamed("xl/styles.xml");
    if (!bytes) return std::unexpected(bytes.error());
    std::set<long> out;
    // Without a styles part no cell counts as a date, and serials stay as written.
    if (!*bytes) return out;
    auto root = XMLNode::parse(**bytes);
    if (!root) return std::unexpected(root.error());
    std::map<long long, std::string> custom;
    if (auto numFmts = (*root)->first("numFmts"))
        for (const auto& f : numFmts->all("numFmt")) {
            auto id = f->attr("numFmtId");
            auto code = f->attr("formatCode");
            auto n = id ? integer(*id) : std::nullopt;
            if (n && code) custom[*n] = *code;
        }
    if (auto xfs = (*root)->first("cellXfs")) {
        // A cell's s attribute is a position in cellXfs, so i must advance for each xf, date or
        // not.
        long i = 0;
        for (const auto& xf : xfs->all("xf")) {
            auto idText = xf->attr("numFmtId");
            long long id = idText ? integer(*idText).value_or(0) : 0;
            bool date = false;
            // A format code given in the file wins over the fixed meaning of its id.
            if (auto found = custom.find(id); found != custom.end()) date = isDateCode(found->second);
            else date = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
            if (date) out.insert(i);
            ++i;
        }
    }
    return out;
}

// Looks for a date or time letter outside escapes, quotes and brackets: yyyy-mm-dd is a date,
// while [Red]0.00 isn't, since its d stands in brackets.
bool XLSXAttachmentReader::isDateCode(std::string_view code) {
    bool escaped = false, quoted = false, bracketed = false;
    for (char c : Text::lowercased(code)) {
        if (escaped) {
            escaped = false;
            continue;
        }
        if (c == '\\') escaped = true;
        else if (c == '"') quoted = !quoted;
        else if (c == '[') bracketed = true;
        else if (c == ']') bracketed = false;
        else if (!quoted && !bracketed && (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's')) return true;
    }
    return false;
}

std::string XLSXAttachmentReader::isoDate(double serial, bool date1904) {
    // The fallback keeps the serial as a number, with ".0" added to a whole one: 3000000000
    // becomes 3000000000.0.
    auto asNumber = [&] {
        std::string text = fmt::format("{}", serial);
        if (std::isfinite(serial) && text.find_first_of(".e") == std::string::npos) text += ".0";
        return text;
    };
    // Beyond a few million years the calendar has no business here.
    if (!std::isfinite(serial) || std::fabs(serial) > 1e9) return asNumber();
    // floor keeps the time of day from going negative: -0.25 is day -1 and 0.75 of a day.
    const double d = std::floor(serial);
    auto seconds = static_cast<std::int64_t>(std::llround((serial - d) * 86400));
    auto days = static_cast<std::int64_t>(d);
    // Rounding can reach a full day: 45000.999999 gives 86400 seconds, which become 0 seconds of
    // day 45001.
    if (seconds > 86399) {
        seconds -= 86400;
        days += 1;
    }
    const std::string time = fmt::format("{:02}:{:02}:{:02}", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    // In the 1900 system a serial below 1 has no day part, so 0.75 is 18:00:00.
    if (!date1904 && serial >= 0 && serial < 1) return time;
    std::int64_t base;
    // The 1900 system counts a 29 February 1900 that never was, so the base moves at 60: 59 is
    // 1900-02-28 and 61 is 1900-03-01. 45000.5 gives 2023-03-15T12:00:00.
    if (date1904) base = daysFromCivil(1904, 1, 1);
    else base = d < 60 ? daysFromCivil(1899, 12, 31) : daysFromCivil(1899, 12, 30);
    std::int64_t y;
    unsigned m, dd;
    civilFromDays(base + days, y, m, dd);
    if (y < 0 || y > 9999) return asNumber();
    std::string date = fmt::format("{:04}-{:02}-{:02}", y, m, dd);
    return seconds == 0 ? date : date + "T" + time;
}

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Runs one worksheet through the event parser as `produce` hands it over in pieces; `produce`
// gets a feed that says whether to go on, and gives back an error of its own or nothing.
template <class Produce>
std::expected<Rows, AttachmentReadError> parseSheet(Produce&& produce, const std::vector<std::string>& strings,
                                                    const std::set<long>& dateStyles, bool date1904, std::size_t* truncatedRows,
                                                    OfficeReading::Budget& budget) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    SheetReader reader{parser, strings, dateStyles, date1904, budget};
    XML_SetUserData(parser, &reader);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onCharacters);
    XML_SetExternalEntityRefHandler(parser, onExternalEntity);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    bool ok = true;
    // ok keeps the result of the last piece, and false tells produce to stop.
    auto feed = [&](std::string_view chunk, bool last) {
        ok = XML_Parse(parser, chunk.data(), static_cast<int>(chunk.size()), last) == XML_STATUS_OK;
        return ok;
    };
    std::optional<AttachmentReadError> failure = produce(feed);
    std::string reason;
    // A deliberate stop must be cleared before the error test below; a damaged sheet still fails
    // through reader.damage.
    if (reader.stopped) ok = true;
    if (reader.damage) reason = *reader.damage;
    else if (!ok) reason = XML_ErrorString(XML_GetErrorCode(parser)) ? XML_ErrorString(XML_GetErrorCode(parser)) : "";
    // The error code has to be read before this, as it belongs to the parser.
    XML_ParserFree(parser);
    if (reader.damage || !ok) return std::unexpected(AttachmentReadError("A sheet is damaged (" + (reason.empty() ? std::string("bad XML") : reason) + ")."));
    // The parser's complaint comes first; what produce found, such as a wrong checksum, is
    // reported only if the XML was accepted.
    if (failure) return std::unexpected(*failure);
    if (truncatedRows) *truncatedRows = reader.truncatedRows;
    OfficeReading::square(reader.rows);
    return std::move(reader.rows);
}

// expat takes an int length: a large part goes in slices.
auto slices(std::string_view part) {
    return [part](auto& feed) -> std::optional<AttachmentReadError> {
        std::size_t offset = 0;
        // Runs at least once, so that an empty part still reaches expat as its last piece and is
        // reported as damaged. A part of 40 MiB goes in as 16, 16 and 8.
        do {
            std::size_t n = std::min<std::size_t>(part.size() - offset, 1 << 24);
            if (!feed(part.substr(offset, n), offset + n == part.size())) break;
            offset += n;
        } while (offset < part.size());
        return std::nullopt;
    };
}

// A deflated worksheet inflated piece by piece into the parser, so the whole part is never held;
// it stops at the entry's declared size and at the archive's hard cap. A part read to its end
// comes to its declared size and CRC-32, as the archive's own reader holds it to.
auto inflated(const ZipArchive::Entry& entry, const std::string& stored) {
    // Holds entry and stored by reference, so both must live until parseSheet returns.
    return [&entry, &stored](auto& feed) -> std::optional<AttachmentReadError> {
        const AttachmentReadError damaged("The zip is damaged at " + entry.name + ".");
        std::int64_t produced = 0;
        std::uint32_t crc = 0;
        bool pastDeclared = false, tooBig = false, parserStopped = false;
        auto failure = RawDeflate::inflatePieces(stored, UINT64_MAX, [&](std::string_view piece, bool last) {
            produced += static_cast<std::int64_t>(piece.size());
            // Both limits are tested before the piece is parsed, so nothing beyond them reaches
            // the rows.
            pastDeclared = produced > entry.size;
            tooBig = !pastDeclared && produced > ZipArchive::maxInflatedBytes;
            if (pastDeclared || tooBig) return false;
            crc = CRC32::update(crc, piece);
            parserStopped = !feed(piece, last);
            return !parserStopped;
        });
        if (pastDeclared) return damaged;
        if (tooBig)
            return AttachmentReadError(entry.name + " unpacks to more than Morvane opens (" +
                                       std::to_string(ZipArchive::maxInflatedBytes / (1024 * 1024)) + " MB).");
        // The parser stopping early is no failure; what it left unread is not judged.
        if (parserStopped) return std::nullopt;
        if (failure || produced != entry.size || crc != entry.crc32) return damaged;
        return std::nullopt;
    };
}

}  // namespace

std::expected<std::vector<std::vector<std::string>>, AttachmentReadError> XLSXAttachmentReader::sheetRows(
    std::string_view part, const std::vector<std::string>& strings, const std::set<long>& dateStyles, bool date1904,
    std::size_t* truncatedRows) {
    // A budget of its own, unlike in read, where one is shared by all sheets.
    OfficeReading::Budget budget;
    return parseSheet(slices(part), strings, dateStyles, date1904, truncatedRows, budget);
}

std::expected<AttachmentContent, AttachmentReadError> XLSXAttachmentReader::read(std::string_view bytes, std::string_view,
                                                                                 AttachmentFormat) const {
    auto opened = OfficeReading::open(bytes, "xl/workbook.xml", "It isn\u2019t an Excel workbook.");
    if (!opened) return std::unexpected(opened.error());
    const auto& zip = opened->zip;
    auto rels = OfficeParts::relationships(zip, "xl/workbook.xml");
    if (!rels) return std::unexpected(rels.error());
    bool date1904 = false;
    if (auto pr = opened->root->firstDescendant("workbookPr")) {
        auto v = pr->attr("date1904");
        // The flag may be written as 1 or true; an absent attribute leaves it false.
        date1904 = v == "1" || v == "true";
    }
    auto strings = sharedStrings(zip);
    if (!strings) return std::unexpected(strings.error());
    auto styles = dateStyles(zip);
    if (!styles) return std::unexpected(styles.error());
    AttachmentContent content;
    std::vector<std::string> notes;
    // Each worksheet part is read once however many sheets name it; the whole read keeps at
    // most maxSheets sheets and what its budget allows.
    std::set<std::string> partsRead;
    OfficeReading::Budget budget;
    for (const auto& sheet : opened->root->descendants("sheet")) {
        if (budget.spent() || ReadDeadline::passed()) break;
        auto name = sheet->attr("name");
        if (!name) continue;
        auto id = sheet->attr("r:id");
        if (!id) id = sheet->attr("id");
        if (!id) continue;
        auto path = rels->find(*id);
        if (path == rels->end() || partsRead.contains(path->second)) continue;
        auto entry = zip.entry(path->second);
        if (!entry) continue;
        // Comes after the part is found, so a workbook with exactly maxSheets sheets gets no note.
        if (std::int64_t(content.sections.size()) == AttachmentLimits::maxSheets) {
            notes.push_back(OfficeReading::partsNote(AttachmentLimits::maxSheets, "sheets"));
            break;
        }
        partsRead.insert(path->second);
        std::size_t truncated = 0;
        std::expected<Rows, AttachmentReadError> rows;
        // Method 8 is deflate, which can be inflated straight into the parser; entries stored
        // otherwise, encrypted or declared empty go through zip.data.
        if (entry->method == 8 && !entry->isEncrypted && entry->size > 0) {
            auto stored = zip.rawData(*entry);
            if (!stored) return std::unexpected(stored.error());
            rows = parseSheet(inflated(*entry, *stored), *strings, *styles, date1904, &truncated, budget);
        } else {
            auto part = zip.data(*entry);
            if (!part) return std::unexpected(part.error());
            rows = parseSheet(slices(*part), *strings, *styles, date1904, &truncated, budget);
        }
        // One damaged sheet fails the read, even if earlier sheets were read in full.
        if (!rows) return std::unexpected(rows.error());
        if (truncated > 0) notes.push_back(*name + ": only the first " + std::to_string(AttachmentLimits::maxRows) + " rows were read.");
        content.sections.push_back({AttachmentSection::Role::sheet, *name, std::nullopt, "", AttachmentTable{std::move(*rows)}});
    }
    if (auto spent = budget.note()) notes.push_back(*spent);
    if (content.sections.empty()) return std::unexpected(AttachmentReadError("The workbook has no sheets."));
    content.metadata = OfficeReading::properties(zip);
    content.note = OfficeReading::joinedNotes(notes);
    return content;
}

}  // namespace morvane
