#pragma once
#include <optional>
#include <string_view>

namespace morvane {

enum class AttachmentFormat {
    plainText, markdown, json, xml, html, yaml, sourceCode, rtf, csv, tsv, xlsx, docx, pptx, ods, odt, odp, zip,
    vcard, icalendar, eml, pdf, image, legacyOffice, iWork, audio, video, unknown
};

std::string_view rawValue(AttachmentFormat format);
std::optional<AttachmentFormat> attachmentFormatFromRaw(std::string_view raw);

// The format registered for the name's lower-cased extension; unknown when none is.
AttachmentFormat classifyAttachment(std::string_view name);

}  // namespace morvane
