#pragma once
#include "MorvaneCore/Attachments/AttachmentReader.h"

namespace morvane {

// CSV (its delimiter guessed) and TSV files, as one sheet.
class DelimitedAttachmentReader : public AttachmentReader {
public:
    std::vector<AttachmentFormat> formats() const override;
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
};

// The name less its extension: "report.csv" is "report".
std::string attachmentStem(std::string_view name);

}  // namespace morvane
