#pragma once
#include "MorvaneCore/Attachments/AttachmentReader.h"

namespace morvane {

// A zip's files and their unpacked sizes; nothing is unpacked.
class ZipAttachmentReader : public AttachmentReader {
public:
    static constexpr std::size_t mostListed = 5000;

    std::vector<AttachmentFormat> formats() const override { return {AttachmentFormat::zip}; }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
};

}  // namespace morvane
