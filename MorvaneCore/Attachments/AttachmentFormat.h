#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"

namespace morvane {

enum class AttachmentFormat {
    plainText, markdown, json, xml, html, yaml, sourceCode, rtf, csv, tsv, xlsx, docx, pptx, ods, odt, odp, zip,
    vcard, icalendar, eml, pdf, image, legacyOffice, iWork, audio, video, unknown
};

inline constexpr std::size_t attachmentFormatCount = 27;
const std::array<AttachmentFormat, attachmentFormatCount>& allAttachmentFormats();

std::string_view rawValue(AttachmentFormat format);
std::optional<AttachmentFormat> attachmentFormatFromRaw(std::string_view raw);  // case-sensitive

// Bytes that are text (the delimited, record and mail formats included).
bool isText(AttachmentFormat format);
// Read only by the platform's readers, when any.
bool needsFramework(AttachmentFormat format);
// "Spreadsheet", "Code", "File"…
std::string_view shortName(AttachmentFormat format);

// The text after the last dot of the last path component ("" for none, ".hidden" has none).
std::string_view attachmentPathExtension(std::string_view name);

// A listed type identifier wins over the extension, and the extension over the broad
// identifiers ("public.image", "public.text"…); unknown when nothing answers.
AttachmentFormat classifyAttachment(std::string_view name, const std::vector<std::string>& typeIdentifiers = {});

void to_json(Json& j, AttachmentFormat format);
void from_json(const Json& j, AttachmentFormat& format);  // throws JsonDecodingError on an unknown name

}  // namespace morvane
