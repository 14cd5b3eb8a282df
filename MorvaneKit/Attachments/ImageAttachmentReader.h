#pragma once
#include "MorvaneCore/Attachments/AttachmentReader.h"

namespace morvane {

// A picture as one image section: downscaled and re-encoded, the text read in it on the device,
// its stored pixel size and the date it was taken.
class ImageAttachmentReader : public AttachmentReader {
public:
    // Past this many pixels a picture is refused rather than decoded.
    static constexpr std::int64_t mostPixels = 200'000'000;

    std::vector<AttachmentFormat> formats() const override { return {AttachmentFormat::image}; }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
};

}  // namespace morvane
