/*
 * Builds a listing from the archive's directory alone: an entry section per file, plus metadata
 * with the file count and the summed size. Both figures cover the whole archive even when the list
 * of sections is cut off at mostListed, and a note then says so.
 */
#include "MorvaneCore/Attachments/ZipAttachmentReader.h"

#include <limits>

#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Office/ZipArchive.h"

namespace morvane {

std::expected<AttachmentContent, AttachmentReadError> ZipAttachmentReader::read(std::string_view bytes, std::string_view,
                                                                                AttachmentFormat) const {
    auto zip = ZipArchive::open(std::string(bytes));
    if (!zip) return std::unexpected(zip.error());
    const auto files = zip->files();
    if (files.empty()) return std::unexpected(AttachmentReadError("The zip is empty."));
    AttachmentContent content;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // A negative size counts as 0 in the sum, which also keeps the subtraction in the overflow
        // test below from overflowing itself. The entry's own section still carries the raw
        // figure.
        const auto size = std::max<std::int64_t>(files[i].size, 0);
        // A crafted directory can claim more than 64 bits hold; stop at the largest value.
        total = total > std::numeric_limits<std::int64_t>::max() - size ? std::numeric_limits<std::int64_t>::max() : total + size;
        if (i < mostListed)
            content.sections.emplace_back(AttachmentSection::Role::entry, files[i].name, std::nullopt, "", std::nullopt, std::nullopt,
                                          std::nullopt, files[i].size);
    }
    content.metadata = {{"Files", std::to_string(files.size())}, {"Unpacked size", AttachmentLimits::size(total)}};
    if (files.size() > mostListed)
        content.note = "Only the first " + std::to_string(mostListed) + " of " + std::to_string(files.size()) + " files are listed.";
    return content;
}

}  // namespace morvane
