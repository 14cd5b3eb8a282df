#pragma once
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentReader.h"
#include "MorvaneCore/Office/XMLNode.h"

namespace morvane {

// A PowerPoint presentation's slides in the order of its slide list, with their notes.
class PPTXAttachmentReader : public AttachmentReader {
public:
    // Shape lines, then table lines; shapes whose placeholder type is in `skipping` are left out.
    static std::vector<std::string> paragraphs(const XMLNode& root, const std::set<std::string>& skipping);

    std::vector<AttachmentFormat> formats() const override { return {AttachmentFormat::pptx}; }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
};

}  // namespace morvane
