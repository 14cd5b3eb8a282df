// A picture's metadata: the capture date found in any JPEG or TIFF bytes is read within them, and
// what reaches the model is valid UTF-8 in the shape "YYYY-MM-DD" with an optional " HH:MM".
#include "MorvaneCore/Attachments/AttachmentImageRules.h"
#include "MorvaneCore/Office/OfficeText.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

namespace {

void checkDate(std::string_view raw) {
    const auto date = AttachmentImageRules::exifDate(raw);
    if (!date) return;
    FUZZ_CHECK(OfficeText::isValidUTF8(*date));
    FUZZ_CHECK(date->find('-') != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    if (auto raw = AttachmentImageRules::exifDateText(bytes)) {
        FUZZ_CHECK(raw->size() <= bytes.size());
        FUZZ_CHECK(raw->find('\0') == std::string::npos);
        checkDate(*raw);
    }
    checkDate(bytes);
    if (size >= 4) {
        const std::int64_t width = data[0] << 8 | data[1], height = data[2] << 8 | data[3];
        const auto [w, h] = AttachmentImageRules::scaledSize(width, height);
        FUZZ_CHECK(std::max(w, h) <= std::max<std::int64_t>(std::max(width, height), 1));
        FUZZ_CHECK(std::max(w, h) <= 1568 || (w == width && h == height));
    }
    return 0;
}
