/*
 * Reads an email by splitting it into headers and body, then walking its parts recursively. Each
 * multipart body is cut at its boundary and each piece is split again in the same way, so nested
 * messages need no separate code. The walk gathers attachment names and the first plain and HTML
 * texts; the reader then adds the chosen headers of the top part as metadata. Header names are
 * lower-cased when split, and lookups depend on that.
 */
#include "MorvaneCore/Attachments/EMLAttachmentReader.h"

#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/Attachments/MailText.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/OfficeText.h"

namespace morvane {

namespace {

std::string trimmed(std::string_view s) { return Text::trimmingWhitespaceAndNewlines(s); }

// Collects results over one walk of a message, in the order the parts appear, so each message
// needs a fresh one.
struct Walk {
    std::vector<std::string> attachments;
    std::optional<std::string> plain, html;

    void visit(const EMLAttachmentReader::Part& part, int depth) {
        // Bounds the recursion for deeply nested messages; parts below the limit add nothing.
        if (depth > EMLAttachmentReader::deepest) return;
        const std::string type = part.contentType();
        // A multipart type with no boundary can't be cut, so it goes on to be handled as a single
        // part.
        if (type.starts_with("multipart/"))
            if (auto boundary = part.param("boundary", "content-type")) {
                for (const auto& bytes : EMLAttachmentReader::parts(part.body, *boundary))
                    visit(EMLAttachmentReader::split(bytes), depth + 1);
                return;
            }
        auto found = part.headers.find("content-disposition");
        const std::string disposition = found == part.headers.end() ? std::string() : Text::lowercased(found->second);
        // The name in the disposition wins over the one in the content type.
        auto file = part.param("filename", "content-disposition");
        if (!file) file = part.param("name", "content-type");
        if (disposition.starts_with("attachment")) {
            // A part marked as an attachment is listed even without a name, and its content is
            // never decoded, so an attached text file can't be taken for the message's text.
            attachments.push_back(MailText::headerWords(file.value_or("unnamed")));
        } else if (file && !type.starts_with("text/")) {
            // A named part that isn't text, such as an inline image, counts as an attachment too.
            // Named text parts not marked as attachments can still supply the message's text.
            attachments.push_back(MailText::headerWords(*file));
        } else {
            std::string text = EMLAttachmentReader::decodeBody(part);
            // Only the first part of each type is kept; later ones are ignored.
            if (type == "text/plain" && !plain) plain = std::move(text);
            else if (type == "text/html" && !html) html = std::move(text);
        }
    }
};

}  // namespace

std::string EMLAttachmentReader::Part::contentType() const {
    auto found = headers.find("content-type");
    // Mail without this header is plain text by the MIME standard.
    if (found == headers.end()) return "text/plain";
    std::string_view v = found->second;
    return Text::lowercased(trimmed(v.substr(0, v.find(';'))));
}

// The name must be passed in lower case, since only the key found is lower-cased. The search
// starts after the first semicolon, past the header's main value. For text/plain; Charset="utf-8"
// the name "charset" gives utf-8 without its quotes. Pieces with an empty key or value are passed
// over.
std::optional<std::string> EMLAttachmentReader::Part::param(std::string_view name, std::string_view header) const {
    auto found = headers.find(std::string(header));
    if (found == headers.end()) return std::nullopt;
    std::string_view v = found->second;
    std::size_t start = v.find(';');
    while (start != std::string_view::npos) {
        std::size_t next = v.find(';', start + 1);
        std::string_view piece = v.substr(start + 1, next == std::string_view::npos ? std::string_view::npos : next - start - 1);
        start = next;
        auto eq = piece.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = trimmed(piece.substr(0, eq)), value = trimmed(piece.substr(eq + 1));
        if (key.empty() || value.empty()) continue;
        if (Text::lowercased(key) != name) continue;
        std::string_view unquoted = value;
        while (unquoted.starts_with('"')) unquoted.remove_prefix(1);
        while (unquoted.ends_with('"')) unquoted.remove_suffix(1);
        return std::string(unquoted);
    }
    return std::nullopt;
}

EMLAttachmentReader::Part EMLAttachmentReader::split(std::string_view bytes) {
    Part part;
    // Without a blank line, all the bytes are headers and the body stays empty.
    std::string_view headerBlock = bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The first blank line ends the headers, with either LF or CR LF breaks; later ones belong
        // to the body.
        if (bytes.substr(i, 2) == "\n\n") {
            headerBlock = bytes.substr(0, i);
            part.body = std::string(bytes.substr(i + 2));
            break;
        }
        if (bytes.substr(i, 4) == "\r\n\r\n") {
            headerBlock = bytes.substr(0, i);
            part.body = std::string(bytes.substr(i + 4));
            break;
        }
    }
    for (const auto& line : FoldedLines::unfold(OfficeText::repairUTF8(headerBlock), true)) {
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = Text::lowercased(trimmed(std::string_view(line).substr(0, colon)));
        // The first header of a name wins. A name with a space in it is taken for ordinary text
        // that happens to hold a colon, which helps tell mail from other files.
        if (name.find(' ') != std::string::npos || part.headers.contains(name)) continue;
        part.headers.emplace(std::move(name), trimmed(std::string_view(line).substr(colon + 1)));
    }
    return part;
}

// With the boundary b, the text "x--b\nA--b--" is cut into "x", "\nA" and "--". The first is the
// preamble and is dropped, the second gives "A", and the third begins with the two dashes left
// from a closing boundary and is dropped. A boundary that never occurs gives no parts.
std::vector<std::string> EMLAttachmentReader::parts(std::string_view body, std::string_view boundary) {
    const std::string text = OfficeText::repairUTF8(body);
    const std::string delimiter = "--" + std::string(boundary);
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    bool first = true;
    while (true) {
        std::size_t found = text.find(delimiter, pos);
        std::string piece = text.substr(pos, found == std::string::npos ? std::string::npos : found - pos);
        if (!first && !piece.starts_with("--")) {
            // Takes off just the line break that ends the boundary line. A second one must stay,
            // since it marks a part with no headers.
            if (piece.starts_with("\r\n")) piece.erase(0, 2);
            else if (piece.starts_with('\n')) piece.erase(0, 1);
            pieces.push_back(std::move(piece));
        }
        first = false;
        if (found == std::string::npos) break;
        pos = found + delimiter.size();
    }
    return pieces;
}

std::string EMLAttachmentReader::decodeBody(const Part& part) {
    auto charset = part.param("charset", "content-type");
    auto found = part.headers.find("content-transfer-encoding");
    const std::string encoding = found == part.headers.end() ? std::string() : Text::lowercased(trimmed(found->second));
    // Base64 that can't be decoded gives an empty body, not an error.
    if (encoding == "base64") return MailText::decode(MailText::base64(OfficeText::repairUTF8(part.body)).value_or(""), charset);
    if (encoding == "quoted-printable") {
        std::string text = OfficeText::repairUTF8(part.body), unified;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Drops the CR of each CR LF so that the decoder sees LF breaks; a lone CR is kept.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            unified += text[i];
        }
        return FoldedLines::quotedPrintable(unified, charset);
    }
    return MailText::decode(part.body, charset);
}

std::expected<AttachmentContent, AttachmentReadError> EMLAttachmentReader::read(std::string_view bytes, std::string_view name,
                                                                                AttachmentFormat) const {
    Part top = split(bytes);
    // Having at least one header is the whole test for being an email.
    if (top.headers.empty()) return std::unexpected(AttachmentReadError("It isn\u2019t an email."));
    Walk walk;
    walk.visit(top, 0);
    AttachmentContent content;
    // This list sets the order of the metadata, whatever order the headers came in; absent ones
    // are left out.
    for (auto [header, field] : std::initializer_list<std::pair<const char*, const char*>>{
             {"from", "From"}, {"to", "To"}, {"cc", "Cc"}, {"date", "Date"}, {"subject", "Subject"}})
        if (auto found = top.headers.find(header); found != top.headers.end())
            content.metadata.push_back({field, MailText::headerWords(found->second)});
    if (!walk.attachments.empty()) {
        std::string names;
        for (std::size_t i = 0; i < walk.attachments.size(); ++i) names += (i ? ", " : "") + walk.attachments[i];
        content.metadata.push_back({"Attachments", std::move(names)});
    }
    // Plain text is preferred, and HTML is converted only when no plain part was found. A message
    // with neither still succeeds, with metadata alone.
    std::string text = walk.plain ? AttachmentText::tidy(*walk.plain) : walk.html ? AttachmentText::fromHTML(*walk.html) : std::string();
    if (!text.empty()) content.sections.emplace_back(AttachmentSection::Role::text, std::string(name), std::nullopt, std::move(text));
    return content;
}

}  // namespace morvane
