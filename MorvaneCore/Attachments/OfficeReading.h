#pragma once
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentContent.h"
#include "MorvaneCore/Attachments/AttachmentReadError.h"
#include "MorvaneCore/Office/XMLNode.h"
#include "MorvaneCore/Office/ZipArchive.h"

// What the office readers share: the opening steps, squaring a sheet and Markdown table lines.
namespace morvane::OfficeReading {

struct Opened {
    ZipArchive zip;
    std::shared_ptr<XMLNode> root;  // the main part
};

// Refuses a compound binary file, opens the package and parses its main part; `missing` is
// the reader's sentence for a package without it.
std::expected<Opened, AttachmentReadError> open(std::string_view bytes, std::string_view mainPart, std::string_view missing);
// Trailing empty rows dropped, every row cut or padded to the last non-empty column.
void square(std::vector<std::vector<std::string>>& rows);
// "| a | b |", "| --- | --- |", then the other rows.
std::vector<std::string> markdownRows(const std::vector<std::vector<std::string>>& rows);

}  // namespace morvane::OfficeReading
