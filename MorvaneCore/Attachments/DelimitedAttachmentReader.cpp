/*
 * Reads delimited text as a single sheet named after the file. The bytes are decoded, the
 * delimiter is settled, and the rows are parsed and then cut to the row limit. Empty input still
 * succeeds, with the delimiter in the metadata but no section.
 */
#include "MorvaneCore/Attachments/DelimitedAttachmentReader.h"

#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/Attachments/DelimitedText.h"

namespace morvane {

// The extra 1 is the dot: for "report.csv", 10 - 3 - 1 leaves the 6 characters of "report". A name
// with no extension is returned whole.
std::string attachmentStem(std::string_view name) {
    auto ext = attachmentPathExtension(name);
    return std::string(ext.empty() ? name : name.substr(0, name.size() - ext.size() - 1));
}

std::vector<AttachmentFormat> DelimitedAttachmentReader::formats() const { return {AttachmentFormat::csv, AttachmentFormat::tsv}; }

std::expected<AttachmentContent, AttachmentReadError> DelimitedAttachmentReader::read(std::string_view bytes, std::string_view name,
                                                                                      AttachmentFormat format) const {
    const std::string text = AttachmentText::decode(bytes);
    const char delimiter = format == AttachmentFormat::tsv ? '\t' : DelimitedText::sniffDelimiter(text);
    auto rows = DelimitedText::parse(text, delimiter);
    AttachmentContent content;
    content.metadata.push_back({"Delimiter", delimiter == '\t' ? std::string("tab") : std::string(1, delimiter)});
    // The first row counts as a header, so one row more than the limit is kept and the total in
    // the note is one less than the rows parsed.
    const auto keep = static_cast<std::size_t>(AttachmentLimits::maxRows + 1);
    if (rows.size() > keep) {
        content.note = "Only the first " + std::to_string(AttachmentLimits::maxRows) + " of " + std::to_string(rows.size() - 1) +
                       " rows were read.";
        rows.resize(keep);
    }
    if (!rows.empty())
        content.sections.push_back({AttachmentSection::Role::sheet, attachmentStem(name), std::nullopt, "", AttachmentTable{std::move(rows)}});
    return content;
}

}  // namespace morvane
