// Every core reader through the registry: the first byte picks the format, the rest is the
// file. Reading never throws past the registry, and a content that is not readable says why.
#include <string>

#include "MorvaneCore/Attachments/AttachmentPager.h"
#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Attachments/MobileAttachment.h"
#include "MorvaneCore/Office/OfficeText.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const AttachmentFormat readable[] = {
        AttachmentFormat::plainText, AttachmentFormat::html, AttachmentFormat::rtf, AttachmentFormat::csv, AttachmentFormat::tsv,
        AttachmentFormat::xlsx, AttachmentFormat::docx, AttachmentFormat::pptx, AttachmentFormat::ods, AttachmentFormat::odt,
        AttachmentFormat::odp, AttachmentFormat::zip, AttachmentFormat::vcard, AttachmentFormat::icalendar, AttachmentFormat::eml};
    const auto format = readable[data[0] % std::size(readable)];
    const std::string bytes(fuzz::text(data + 1, size - 1));
    const auto content = AttachmentReaders::foundation().read(bytes, "file", format);
    if (!content.isReadable()) FUZZ_CHECK(content.note && !content.note->empty());
    for (const auto& s : content.sections) FUZZ_CHECK(OfficeText::isValidUTF8(s.text));
    // The description stays inside its element, and paging any part answers.
    MobileAttachment a{UUID(), "file", static_cast<std::int64_t>(bytes.size()), {}, format, content, std::nullopt};
    const std::string description = a.modelDescription("file");
    FUZZ_CHECK(description.find("</attachment") == description.size() - 13);
    AttachmentPager::page(content, "file", {});
    AttachmentPager::page(content, "file", {std::string("1"), 2, 3});
    if (format == AttachmentFormat::zip && !content.sections.empty())
        AttachmentReaders::foundation().readEntry(content.sections.front().name, bytes);
    return 0;
}
