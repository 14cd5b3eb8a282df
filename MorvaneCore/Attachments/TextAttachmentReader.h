#pragma once
#include "MorvaneCore/Attachments/AttachmentReader.h"

namespace morvane {

// Plain text, Markdown, JSON, XML, HTML, YAML, source code and RTF, as one text section.
class TextAttachmentReader : public AttachmentReader {
public:
    static bool looksUTF16(std::string_view bytes);

    std::vector<AttachmentFormat> formats() const override;
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
};

}  // namespace morvane
