// Mail messages: any bytes read as a message or say why not; the text and every header the
// reader keeps is valid UTF-8, and the pieces of a multipart body lie within it.
#include <string>

#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Attachments/EMLAttachmentReader.h"
#include "MorvaneCore/Attachments/MailText.h"
#include "MorvaneCore/Office/OfficeText.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    const auto content = AttachmentReaders::foundation().read(bytes, "message.eml", AttachmentFormat::eml);
    if (!content.isReadable()) FUZZ_CHECK(content.note && !content.note->empty());
    for (const auto& s : content.sections) FUZZ_CHECK(OfficeText::isValidUTF8(s.text));
    for (const auto& field : content.metadata) FUZZ_CHECK(OfficeText::isValidUTF8(field.value));

    const auto top = EMLAttachmentReader::split(bytes);
    if (auto boundary = top.param("boundary", "content-type"); boundary && !boundary->empty()) {
        std::size_t total = 0;
        for (const auto& piece : EMLAttachmentReader::parts(top.body, *boundary)) total += piece.size();
        FUZZ_CHECK(total <= OfficeText::repairUTF8(top.body).size());
    }
    // Headers reach it repaired, as the reader reads them.
    FUZZ_CHECK(OfficeText::isValidUTF8(MailText::headerWords(OfficeText::repairUTF8(bytes))));
    FUZZ_CHECK(OfficeText::isValidUTF8(MailText::decode(bytes, std::string("iso-8859-1"))));
    if (auto decoded = MailText::base64(bytes)) FUZZ_CHECK(decoded->size() <= bytes.size());
    return 0;
}
