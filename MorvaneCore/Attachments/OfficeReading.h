#pragma once
#include <expected>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Attachments/AttachmentContent.h"
#include "MorvaneCore/Attachments/AttachmentLimits.h"
#include "MorvaneCore/Foundation/AttachmentReadError.h"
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
// The package's properties (OfficeParts::properties) as the content's metadata fields.
std::vector<AttachmentContent::Field> properties(const ZipArchive& zip);
// What one read may still keep: cells and characters, counted over every part it reads. Once
// either is spent nothing more is kept, and the note says which cap was met. A table's cells are
// counted as squaring will leave it: every row as wide as the widest.
class Budget {
public:
    explicit Budget(std::int64_t cells = AttachmentLimits::maxCells, std::int64_t characters = AttachmentLimits::maxCellCharacters)
        : mostCells_(cells), mostCharacters_(characters), cells_(cells), characters_(characters) {}

    // Takes `cells` cells holding `characters` characters in all; false when they no longer
    // fit, and then ever after.
    bool take(std::int64_t cells, std::int64_t characters);
    // Characters as people count them.
    static std::int64_t characters(std::string_view text);
    // The part of `text` that still fits, taking it; the rest is dropped and the budget spent.
    std::string fit(std::string_view text);
    bool spent() const { return spent_.has_value(); }
    // Spends it at the cell cap: cells were left out.
    void spendCells();
    // "Only the first 5000000 cells were read." or the same of characters; none while unspent.
    std::optional<std::string> note() const;

private:
    std::int64_t mostCells_, mostCharacters_;
    std::int64_t cells_, characters_;
    std::optional<std::string> spent_;
};

// The note of a read that stopped at a count of parts: "Only the first 1000 sheets were read."
std::string partsNote(std::int64_t count, std::string_view parts);
// Notes joined with a space, none when there are none.
std::optional<std::string> joinedNotes(const std::vector<std::string>& notes);

// Trailing empty rows dropped, every row cut or padded to the last non-empty column.
void square(std::vector<std::vector<std::string>>& rows);
// "| a | b |", "| --- | --- |", then the other rows.
std::vector<std::string> markdownRows(const std::vector<std::vector<std::string>>& rows);

}  // namespace morvane::OfficeReading
