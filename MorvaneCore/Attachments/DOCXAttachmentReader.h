#pragma once
#include <string>
#include <utility>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentReader.h"
#include "MorvaneCore/Office/XMLNode.h"

namespace morvane {

// A Word document's body as Markdown-like lines, each top-level table also as a table.
class DOCXAttachmentReader : public AttachmentReader {
public:
    // The paragraph's line and whether it is a heading.
    static std::pair<std::string, bool> paragraph(const XMLNode& p);
    static std::vector<std::vector<std::string>> table(const XMLNode& tbl);

    std::vector<AttachmentFormat> formats() const override { return {AttachmentFormat::docx}; }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
};

// A Word or OpenDocument text's lines and tables as a text section and table sections.
std::vector<AttachmentSection> officeTextSections(std::string_view name, const std::vector<std::string>& lines,
                                                  std::vector<std::vector<std::vector<std::string>>> tables);

}  // namespace morvane
