/*
 * Decodes a text file to one string, converts it from RTF or HTML where the format calls for it,
 * cuts it to the character limit and returns it as a single section. Other formats pass through as
 * decoded.
 */
#include "MorvaneCore/Attachments/TextAttachmentReader.h"

#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/Foundation/Regex.h"
#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

// Goes by the two-byte mark alone, in either byte order; UTF-16 without a mark isn't recognised.
bool TextAttachmentReader::looksUTF16(std::string_view bytes) {
    return bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE");
}

std::vector<AttachmentFormat> TextAttachmentReader::formats() const {
    using F = AttachmentFormat;
    return {F::plainText, F::markdown, F::json, F::xml, F::html, F::yaml, F::sourceCode, F::rtf};
}

std::expected<AttachmentContent, AttachmentReadError> TextAttachmentReader::read(std::string_view bytes, std::string_view name,
                                                                                 AttachmentFormat format) const {
    // A zero byte near the start marks binary data, but UTF-16 text is full of them, so a byte
    // order mark exempts the file. Only the first 8000 bytes are searched.
    if (bytes.substr(0, 8000).find('\0') != std::string_view::npos && !looksUTF16(bytes))
        return std::unexpected(AttachmentReadError("It isn\u2019t text."));
    std::string text = AttachmentText::decode(bytes);
    // A marked UTF-16 file that does not decode would otherwise read as nothing at all.
    if (text.empty() && looksUTF16(bytes) && bytes.size() > 2)
        return std::unexpected(AttachmentReadError("It is marked as UTF-16 text, but its characters don\u2019t decode."));
    AttachmentContent content;
    if (format == AttachmentFormat::rtf) {
        text = AttachmentText::fromRTF(text);
    } else if (format == AttachmentFormat::html) {
        static const Regex title = *Regex::compile("<title[^>]*>([\\s\\S]*?)</title>", {.caseInsensitive = true});
        // The title must be taken while text still holds the markup, which the conversion below
        // replaces.
        if (auto match = title.firstMatch(text)) {
            std::string value = Text::trimmingWhitespaceAndNewlines(AttachmentText::fromHTML(match->text()));
            if (!value.empty()) content.metadata.push_back({"Title", std::move(value)});
        }
        text = AttachmentText::fromHTML(text);
    }
    // Applied after conversion, so markup doesn't count towards the limit.
    const auto limit = static_cast<std::size_t>(AttachmentLimits::maxTextCharacters);
    // Never more characters than bytes: only a long text needs counting.
    if (text.size() > limit && Text::graphemeCount(text) > limit) {
        text = Text::graphemePrefix(text, limit);
        content.note = "Only the first " + std::to_string(limit) + " characters were read.";
    }
    // An empty file is no error: it gives content without a section.
    if (!text.empty()) content.sections.push_back({AttachmentSection::Role::text, std::string(name), std::nullopt, std::move(text)});
    return content;
}

}  // namespace morvane
