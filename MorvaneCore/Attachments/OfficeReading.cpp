/*
 * Opens office packages, keeps a read within its caps and shapes the rows it yields. A reader
 * charges a Budget for what it keeps, squares the rows at the end and may then write them as
 * Markdown. A Budget once spent stays spent, and its note tells which cap was met.
 */
#include "MorvaneCore/Attachments/OfficeReading.h"

#include <algorithm>

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Office/OfficeParts.h"

namespace morvane::OfficeReading {

std::vector<AttachmentContent::Field> properties(const ZipArchive& zip) {
    std::vector<AttachmentContent::Field> fields;
    for (auto& [name, value] : OfficeParts::properties(zip)) fields.push_back({std::move(name), std::move(value)});
    return fields;
}

std::expected<Opened, AttachmentReadError> open(std::string_view bytes, std::string_view mainPart, std::string_view missing) {
    // Tested before the package is opened, so such a file gets this sentence and not a zip error.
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

// Plain ASCII without CR, the common case, is counted by its bytes.
std::int64_t Budget::characters(std::string_view text) {
    // A CR is left to the grapheme count because CR and LF together make one character: "a", CR,
    // LF, "b" is four bytes but three characters.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') return std::int64_t(Text::graphemeCount(text));
    return std::int64_t(text.size());
}

// Both caps are checked before either is charged, so a refused request takes nothing. With 10
// cells left a request for 12 spends the budget, and a later one for 2 is refused as well.
bool Budget::take(std::int64_t cells, std::int64_t n) {
    if (spent_) return false;
    if (cells > cells_) {
        spendCells();
        return false;
    }
    if (n > characters_) {
        spent_ = "Only the first " + std::to_string(mostCharacters_) + " characters were read.";
        return false;
    }
    cells_ -= cells;
    characters_ -= n;
    return true;
}

std::string Budget::fit(std::string_view text) {
    if (spent_) return {};
    const std::int64_t n = characters(text);
    // An exact fit leaves zero characters but an unspent budget; the next text that isn't empty
    // then spends it and comes back empty.
    if (n <= characters_) {
        characters_ -= n;
        return std::string(text);
    }
    std::string kept = Text::graphemePrefix(text, std::size_t(characters_));
    characters_ = 0;
    spent_ = "Only the first " + std::to_string(mostCharacters_) + " characters were read.";
    return kept;
}

void Budget::spendCells() {
    // The first cap met keeps its note.
    if (!spent_) spent_ = "Only the first " + std::to_string(mostCells_) + " cells were read.";
}

std::optional<std::string> Budget::note() const { return spent_; }

std::string partsNote(std::int64_t count, std::string_view parts) {
    return "Only the first " + std::to_string(count) + " " + std::string(parts) + " were read.";
}

std::optional<std::string> joinedNotes(const std::vector<std::string>& notes) {
    if (notes.empty()) return std::nullopt;
    std::string joined;
    for (std::size_t i = 0; i < notes.size(); ++i) joined += (i ? " " : "") + notes[i];
    return joined;
}

// The width is one past the last filled cell of any row, so cutting removes empty cells only. Rows
// (a, "", ""), ("", b, "") and ("", "") become (a, "") and ("", b); an empty row between filled
// ones stays.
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
            // A bar or a line break inside a cell would split its column or its row.
            for (char c : row[i]) out += c == '|' ? '/' : c == '\n' ? ' ' : c;
        }
        return out + " |";
    };
    lines.push_back(line(rows[0]));
    std::string separator = "|";
    // Sized by the first row alone, so the rows should be squared beforehand.
    for (std::size_t i = 0; i < rows[0].size(); ++i) separator += " --- |";
    lines.push_back(separator);
    for (std::size_t r = 1; r < rows.size(); ++r) lines.push_back(line(rows[r]));
    return lines;
}

}  // namespace morvane::OfficeReading
