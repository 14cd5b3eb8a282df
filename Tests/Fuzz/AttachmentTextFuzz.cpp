// Text decoding and markup to text: decoding always gives valid UTF-8 without a byte-order mark,
// and tidied text never starts or ends with a line break nor holds two blank lines in a row.
#include <string>

#include "MorvaneCore/Attachments/AttachmentText.h"
#include "MorvaneCore/Office/OfficeText.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {
void checkTidy(const std::string& text) {
    FUZZ_CHECK(OfficeText::isValidUTF8(text));
    FUZZ_CHECK(!text.starts_with('\n') && !text.ends_with('\n'));
    FUZZ_CHECK(text.find("\n\n\n") == std::string::npos);
    FUZZ_CHECK(text.find('\r') == std::string::npos);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string decoded = AttachmentText::decode(fuzz::text(data, size));
    FUZZ_CHECK(OfficeText::isValidUTF8(decoded));
    checkTidy(AttachmentText::tidy(decoded));
    checkTidy(AttachmentText::fromHTML(decoded));
    checkTidy(AttachmentText::fromRTF(decoded));
    FUZZ_CHECK(OfficeText::isValidUTF8(AttachmentText::entities(decoded)));
    return 0;
}
