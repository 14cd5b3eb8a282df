#include "MorvaneCore/Attachments/OfficeReading.h"

namespace morvane::OfficeReading {

std::expected<Opened, AttachmentReadError> open(std::string_view bytes, std::string_view mainPart, std::string_view missing) {
    if (bytes.starts_with("\xD0\xCF\x11\xE0"))
        return std::unexpected(AttachmentReadError("It is protected by a password, or saved in the old Office format."));
    auto zip = ZipArchive::open(std::string(bytes));
    if (!zip) return std::unexpected(zip.error());
    auto entry = zip->entry(mainPart);
    if (!entry) return std::unexpected(AttachmentReadError(std::string(missing)));
    auto data = zip->data(*entry);
    if (!data) return std::unexpected(data.error());
    auto root = XMLNode::parse(*data);
    if (!root) return std::unexpected(root.error());
    return Opened{std::move(*zip), std::move(*root)};
}

void square(std::vector<std::vector<std::string>>& rows) {
    auto lastFilled = [](const std::vector<std::string>& row) {
        std::size_t last = 0;
        for (std::size_t i = 0; i < row.size(); ++i)
            if (!row[i].empty()) last = i + 1;
        return last;
    };
    while (!rows.empty() && lastFilled(rows.back()) == 0) rows.pop_back();
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, lastFilled(row));
    for (auto& row : rows) row.resize(width);
}

std::vector<std::string> markdownRows(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::string> lines;
    if (rows.empty()) return lines;
    auto line = [](const std::vector<std::string>& row) {
        std::string out = "| ";
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) out += " | ";
            for (char c : row[i]) out += c == '|' ? '/' : c == '\n' ? ' ' : c;
        }
        return out + " |";
    };
    lines.push_back(line(rows[0]));
    std::string separator = "|";
    for (std::size_t i = 0; i < rows[0].size(); ++i) separator += " --- |";
    lines.push_back(separator);
    for (std::size_t r = 1; r < rows.size(); ++r) lines.push_back(line(rows[r]));
    return lines;
}

}  // namespace morvane::OfficeReading
