#pragma once
#include "MorvaneCore/Attachments/AttachmentImageRules.h"
#include "MorvaneCore/Attachments/AttachmentReader.h"

namespace morvane {

// A PDF page by page; pages with almost no text are rendered and read on the device. Bounded by
// a page count, a time box and a number of recognized scans.
class PDFAttachmentReader : public AttachmentReader {
public:
    explicit PDFAttachmentReader(std::int64_t maxPages = AttachmentPDFRules::maxPages, double maxSeconds = AttachmentPDFRules::maxSeconds,
                                 std::int64_t maxScannedPages = AttachmentPDFRules::maxScannedPages)
        : maxPages_(maxPages), maxSeconds_(maxSeconds), maxScannedPages_(maxScannedPages) {}

    std::vector<AttachmentFormat> formats() const override { return {AttachmentFormat::pdf}; }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
    bool keepsItsOwnTime() const override { return true; }

private:
    std::int64_t maxPages_;
    double maxSeconds_;
    std::int64_t maxScannedPages_;
};

}  // namespace morvane
