/*
 * Builds the record of an attached file, stores it as JSON and words it twice: as a short line for
 * the file's chip and as a tagged block for the model. Both wordings test the same two states
 * first: absent content means reading goes on, and content without sections means nothing could be
 * read. After that they draw on the roles, tables and metadata the reader left. Text taken from
 * the file passes through attachmentFenced on its way into the block, and the handle in the
 * opening tag through attribute.
 */
#include "MorvaneCore/Attachments/MobileAttachment.h"

#include <algorithm>

#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Attachments/AttachmentPager.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/URL.h"
#include "MorvaneCore/Office/OfficeText.h"

namespace morvane {

namespace {

using Role = AttachmentSection::Role;

// A comma goes before a digit when the digits still to come, itself included, are a multiple of
// three: in 12000 that is at i = 2, giving "12,000". The test on i keeps 120 from starting with a
// comma.
std::string grouped(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

// Counts the steps from whitespace into other characters, so a run of blanks or line breaks adds
// nothing and a dash standing alone counts: "a - b" is three words.
std::int64_t wordCount(std::string_view text) {
    std::int64_t words = 0;
    bool inWord = false;
    OfficeText::forEachScalar(text, [&](char32_t c, std::size_t, std::size_t) {
        if (Text::isWhitespaceOrNewline(c)) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    });
    return words;
}

// Takes an optional sign and then digits to the very end. Empty text, a lone sign or a stray
// character, such as the comma in "1,200", gives nothing, and chipDetail then leaves that phrase
// out.
std::optional<std::int64_t> integer(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::size_t i = (*text)[0] == '-' || (*text)[0] == '+' ? 1 : 0;
    if (i == text->size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text->size(); ++i) {
        char c = (*text)[i];
        // The bound is tested before the multiplication, so value * 10 + 9 still fits whatever the
        // next digit is. The few largest 64-bit values are refused with it.
        if (c < '0' || c > '9' || value > (INT64_MAX - 9) / 10) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return (*text)[0] == '-' ? -value : value;
}

// Attribute values cannot end the attribute or the element, nor break the line.
std::string attribute(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\n': case '\r': out += ' '; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

// Looks past an optional slash and compares the next ten bytes in lower case, so "</Attachment>"
// becomes "&lt;/Attachment>" while "<b>" stays as written. The bracket alone is replaced; the rest
// of the tag is copied by the following passes.
std::string attachmentFenced(std::string_view text) {
    // Text inside the element cannot open or close an attachment element (or the block).
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            std::size_t j = i + 1;
            if (j < text.size() && text[j] == '/') ++j;
            if (Text::lowercased(text.substr(j, 10)) == "attachment") {
                out += "&lt;";
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

MobileAttachment MobileAttachment::make(UUID id, std::string name, std::int64_t size, std::vector<std::string> typeIdentifiers,
                                        std::optional<AttachmentFormat> format, std::optional<AttachmentContent> content,
                                        std::optional<std::filesystem::path> fileURL) {
    // Must come before the return, which moves the name and the identifiers away; classifying
    // after that would look at moved-from values.
    AttachmentFormat f = format ? *format : classifyAttachment(name, typeIdentifiers);
    return {id, std::move(name), size, std::move(typeIdentifiers), f, std::move(content), std::move(fileURL)};
}

std::string MobileAttachment::count(std::int64_t n, std::string_view noun) {
    return grouped(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

std::string MobileAttachment::chipDetail() const {
    if (!content) return "reading\u2026";
    if (content->sections.empty()) return "can\u2019t read, can upload";
    using F = AttachmentFormat;
    const auto tables = content->tables();
    // Zero without a table, so a contact file that yielded none reads "0 contacts".
    auto rowsOfFirst = [&] { return tables.empty() ? 0 : static_cast<std::int64_t>(tables.front().table->dataRowCount()); };
    auto roleCount = [&](Role role) {
        return static_cast<std::int64_t>(std::count_if(content->sections.begin(), content->sections.end(),
                                                       [&](const AttachmentSection& s) { return s.role == role; }));
    };
    switch (format) {
    case F::csv: case F::tsv: case F::xlsx: case F::ods:
        if (tables.size() == 1)
            return count(rowsOfFirst(), "row") + ", " + count(static_cast<std::int64_t>(tables.front().table->columnCount()), "column");
        // With several sheets the rows are those of the first one, not a total: three sheets, the
        // first with 120 data rows, read "3 sheets, 120 rows".
        if (tables.size() > 1) return std::to_string(tables.size()) + " sheets, " + count(rowsOfFirst(), "row");
        return AttachmentLimits::size(size);
    case F::docx: case F::odt: {
        std::vector<std::string> phrases;
        // A page figure that is missing or not a plain number drops out without failing the line.
        // Pages of 3 and Tables of 1 give "3 pages, 1 table"; with neither phrase the words are
        // counted instead.
        if (auto pages = integer(content->metadataValue("Pages"))) phrases.push_back(count(*pages, "page"));
        if (auto tableCount = integer(content->metadataValue("Tables").value_or("0")); tableCount && *tableCount > 0)
            phrases.push_back(count(*tableCount, "table"));
        if (phrases.empty()) return count(wordCount(content->plainText()), "word");
        std::string out = phrases[0];
        for (std::size_t i = 1; i < phrases.size(); ++i) out += ", " + phrases[i];
        return out;
    }
    case F::pptx: case F::odp: return count(roleCount(Role::slide), "slide");
    case F::zip: return count(static_cast<std::int64_t>(content->sections.size()), "file");
    case F::vcard: return count(rowsOfFirst(), "contact");
    case F::icalendar: return count(rowsOfFirst(), "event");
    default:
        // Pages are asked for before images, so a file with sections of both kinds shows its page
        // count and not its size.
        if (auto pages = roleCount(Role::page); pages > 0) return count(pages, "page");
        if (roleCount(Role::image) > 0) return AttachmentLimits::size(size);
        return count(wordCount(content->plainText()), "word");
    }
}

// Counts each name as it comes, so the order of the list decides which file keeps the bare name:
// three files called a.csv become "a.csv", "a (2).csv" and "a (3).csv". Names are compared
// exactly, letter case included.
std::map<UUID, std::string> MobileAttachment::handles(const std::vector<MobileAttachment>& attachments) {
    std::map<std::string, std::int64_t> seen;
    std::map<UUID, std::string> out;
    for (const auto& a : attachments) {
        auto n = ++seen[a.name];
        if (n == 1) {
            out[a.id] = a.name;
            continue;
        }
        std::string_view ext = attachmentPathExtension(a.name);
        // The extra 1 takes away the dot: "a.csv" has five bytes, less three and one leaves "a".
        std::string stem = ext.empty() ? a.name : a.name.substr(0, a.name.size() - ext.size() - 1);
        out[a.id] = stem + " (" + std::to_string(n) + ")." + std::string(ext);
    }
    return out;
}

// Gathers lines and joins them in finish, through which each return goes, so the closing tag is
// written on every path. A new early return has to do the same.
std::string MobileAttachment::modelDescription(const std::string& handle) const {
    std::vector<std::string> lines;
    lines.push_back("<attachment name=\"" + attribute(handle) + "\" type=\"" + std::string(rawValue(format)) + "\" size=\"" +
                    AttachmentLimits::size(size) + "\">");
    auto finish = [&] {
        lines.push_back("</attachment>");
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i) out += '\n';
            out += lines[i];
        }
        return out;
    };
    if (!content) {
        lines.push_back("Still being read on the device.");
        return finish();
    }
    for (const auto& f : content->metadata) lines.push_back(attachmentFenced(f.name + ": " + f.value));
    if (content->sections.empty()) {
        // The reader's own note is preferred; the general reason for the format stands in when it
        // left none.
        lines.push_back(attachmentFenced(content->note ? *content->note : std::string(AttachmentLimits::unreadableReason(format))));
        lines.push_back("You can't read it, but upload_file can send it as it is.");
        return finish();
    }
    std::vector<const AttachmentSection*> tables, others;
    // Sections with a table are set apart because they are previewed by rows, the others by
    // characters.
    for (const auto& s : content->sections) (s.table ? tables : others).push_back(&s);
    if (format == AttachmentFormat::zip) {
        lines.push_back("Files (read one with read_attachment part=<path>):");
        const auto& sections = content->sections;
        // Names stop at 30 to keep the block short: an archive of 34 files ends with "… 4 more". A
        // file without a recorded size is shown as having size 0.
        for (std::size_t i = 0; i < std::min<std::size_t>(sections.size(), 30); ++i)
            lines.push_back(attachmentFenced("- " + sections[i].name + " (" + AttachmentLimits::size(sections[i].size.value_or(0)) + ")"));
        if (sections.size() > 30) lines.push_back("- \u2026 " + std::to_string(sections.size() - 30) + " more");
    } else {
        std::size_t paged = 0;
        const AttachmentSection* firstPaged = nullptr;
        for (const auto* s : others)
            if (s->role == Role::page || s->role == Role::slide) {
                if (!firstPaged) firstPaged = s;
                ++paged;
            }
        // The first paged section's role picks the word, while the number covers pages and slides
        // together.
        if (firstPaged) lines.push_back(std::to_string(paged) + (firstPaged->role == Role::slide ? " slides." : " pages."));
        const AttachmentSection* firstText = nullptr;
        std::size_t characters = 0;
        for (const auto* s : others) {
            if (s->text.empty()) continue;
            if (!firstText) firstText = s;
            // The count runs over every section without a table, though the preview below shows
            // just the first one that has text.
            characters += Text::graphemeCount(s->text);
        }
        if (firstText) {
            lines.push_back("Text, " + std::to_string(characters) + " characters. Beginning:");
            const auto limit = static_cast<std::size_t>(AttachmentLimits::previewCharacters);
            std::string preview = Text::graphemePrefix(firstText->text, limit);
            // The prefix is shorter in bytes only when something was cut, so the ellipsis marks a
            // shortened text.
            if (preview.size() < firstText->text.size()) preview += " \u2026";
            lines.push_back(attachmentFenced(preview));
        }
        for (std::size_t i = 0; i < std::min<std::size_t>(tables.size(), 6); ++i) {
            const auto& s = *tables[i];
            lines.push_back(attachmentFenced(std::string(s.role == Role::records ? "Records" : "Sheet") + " \"" + s.name + "\": " +
                                             std::to_string(s.table->dataRowCount()) + " rows under a header, " +
                                             std::to_string(s.table->columnCount()) + " columns."));
            lines.push_back("First rows:");
            const auto& rows = s.table->rows;
            // One row more than previewRows, because the first row is the header.
            for (std::size_t r = 0; r < std::min<std::size_t>(rows.size(), AttachmentLimits::previewRows + 1); ++r)
                lines.push_back(attachmentFenced(AttachmentPager::rowLine(rows[r])));
        }
        if (tables.size() > 6) {
            std::string names;
            // Sheets past the sixth are given by name alone: with eight, the seventh and eighth
            // are listed here.
            for (std::size_t i = 6; i < tables.size(); ++i) names += (i > 6 ? ", " : "") + tables[i]->name;
            lines.push_back(attachmentFenced("\u2026 " + std::to_string(tables.size() - 6) + " more sheets: " + names));
        }
    }
    if (content->note) lines.push_back(attachmentFenced(*content->note));
    lines.push_back("Read the rest with read_attachment.");
    return finish();
}

void to_json(Json& j, const MobileAttachment& a) {
    j = Json{{"id", a.id}, {"name", a.name}, {"size", a.size}, {"typeIdentifiers", a.typeIdentifiers}, {"format", a.format}};
    // Content and fileURL are written only when present, and from_json takes a missing key back as
    // absent.
    if (a.content) j["content"] = *a.content;
    if (a.fileURL) j["fileURL"] = URL::fileURL(*a.fileURL).absoluteString();
}

// The first five keys are required and a missing one throws. The two optional members are reset
// before they are looked up, so decoding into a record already in use doesn't keep its old content
// or address.
void from_json(const Json& j, MobileAttachment& a) {
    a.id = jsonRequire<UUID>(j, "id");
    a.name = jsonRequire<std::string>(j, "name");
    a.size = jsonRequire<std::int64_t>(j, "size");
    a.typeIdentifiers = jsonRequire<std::vector<std::string>>(j, "typeIdentifiers");
    const Json* format = jsonMember(j, "format");
    if (!format) throw JsonDecodingError("missing key \"format\"");
    a.format = format->get<AttachmentFormat>();
    a.content.reset();
    if (const Json* content = jsonMember(j, "content"); content && !content->is_null()) a.content = content->get<AttachmentContent>();
    a.fileURL.reset();
    if (auto text = jsonRequireIfPresent<std::string>(j, "fileURL")) {
        auto url = URL::parse(*text);
        // An address of another kind fails the decoding instead of being dropped, since only the
        // path is kept on the next line and the scheme would be lost.
        if (!url || !url->isFileURL()) throw JsonDecodingError("fileURL is not a file address");
        a.fileURL = std::filesystem::path(url->path());
    }
}

}  // namespace morvane
