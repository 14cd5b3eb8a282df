#pragma once
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentReader.h"
#include "MorvaneCore/Office/ZipArchive.h"

namespace morvane {

// Every worksheet of an Excel workbook as a sheet; worksheets are parsed as a stream.
class XLSXAttachmentReader : public AttachmentReader {
public:
    // Leading letters in bijective base 26, 0-based ("A" is 0, "AA" is 26); nothing
    // when the text does not begin with a letter.
    static std::optional<long> column(std::string_view letters);
    // The shared strings in order; empty when the part is missing.
    static std::expected<std::vector<std::string>, AttachmentReadError> sharedStrings(const ZipArchive& zip);
    // The cell-format indexes whose number format shows a date or a time.
    static std::expected<std::set<long>, AttachmentReadError> dateStyles(const ZipArchive& zip);
    static bool isDateCode(std::string_view code);
    // "2023-07-16", "2023-07-16T12:00:00" or "18:00:00".
    static std::string isoDate(double serial, bool date1904);

    // One worksheet part's rows, squared.
    static std::expected<std::vector<std::vector<std::string>>, AttachmentReadError> sheetRows(
        std::string_view part, const std::vector<std::string>& strings, const std::set<long>& dateStyles, bool date1904,
        std::size_t* truncatedRows = nullptr);

    std::vector<AttachmentFormat> formats() const override { return {AttachmentFormat::xlsx}; }
    std::expected<AttachmentContent, AttachmentReadError> read(std::string_view bytes, std::string_view name,
                                                               AttachmentFormat format) const override;
};

}  // namespace morvane
