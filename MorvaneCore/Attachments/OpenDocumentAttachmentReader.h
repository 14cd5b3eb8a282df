#pragma once
#include <expected>
#include <string>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentReader.h"
#include "MorvaneCore/Attachments/OfficeReading.h"
#include "MorvaneCore/Office/XMLNode.h"

namespace morvane {

// OpenDocument text, spreadsheets and presentations, told apart by the document body.
class OpenDocumentAttachmentReader : public AttachmentReader {
public:
    // Repeats held to 1024; a row wider than any sheet, or a table of more cells than a read
    // keeps, is damaged.
    static std::expected<std::vector<std::vector<std::string>>, AttachmentReadError> rows(const XMLNode& table);
    // The same, kept within what the read may still keep; rows stop once it is spent.
    static std::expected<std::vector<std::vector<std::string>>, AttachmentReadError> rows(const XMLNode& table,
                                                                                         OfficeReading::Budget& budget);
    static std::vector<std::string> blocks(const XMLNode& element);
    static std::string inlineText(const XMLNode& element);

    std::vector<AttachmentFormat> formats() const override {
        return {AttachmentFormat::odt, AttachmentFormat::ods, AttachmentFormat::odp};
    }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
};

}  // namespace morvane
