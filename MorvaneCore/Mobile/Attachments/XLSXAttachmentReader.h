#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Mobile/Attachments/AttachmentReadError.h"
#include "MorvaneCore/Mobile/Attachments/ZipArchive.h"

namespace morvane {

// The workbook reader's helpers that the workbook editor shares.
struct XLSXAttachmentReader {
    // Leading letters in bijective base 26, 0-based ("A" is 0, "AA" is 26); nothing
    // when the text does not begin with a letter.
    static std::optional<long> column(std::string_view letters);
    // The shared strings in order; empty when the part is missing.
    static std::expected<std::vector<std::string>, AttachmentReadError> sharedStrings(const ZipArchive& zip);
};

}  // namespace morvane
