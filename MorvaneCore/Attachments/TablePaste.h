#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentContent.h"

// Rows of an attached table as a spreadsheet on a page takes a paste: tab-separated text and an
// HTML table, with the counts and a line for the agent.
namespace morvane::TablePaste {

struct Paste {
    std::string tsv;
    std::string html;
    std::int64_t rowCount = 0;
    std::int64_t columnCount = 0;
    std::string summary;  // "4 rows × 5 columns (the header and rows 1–3)"
    bool operator==(const Paste&) const = default;
};

Paste make(const AttachmentTable& table, bool header, std::optional<std::int64_t> from = std::nullopt,
           std::optional<std::int64_t> count = std::nullopt);
// Tab-separated: records joined by line feeds, none after the last.
std::string tsv(const std::vector<std::vector<std::string>>& records);
std::string html(const std::vector<std::vector<std::string>>& records);

}  // namespace morvane::TablePaste
