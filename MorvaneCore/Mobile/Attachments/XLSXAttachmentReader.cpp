/*
 * Turns a cell reference's column letters into a number, and a workbook's shared string table into
 * a list in the table's own order. Neither function keeps state between calls.
 */
#include "MorvaneCore/Mobile/Attachments/XLSXAttachmentReader.h"

#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Mobile/Attachments/XMLNode.h"

namespace morvane {

std::optional<long> XLSXAttachmentReader::column(std::string_view text) {
    const std::string letters = Text::uppercased(text);
    long value = 0;
    std::size_t i = 0;
    for (; i < letters.size(); ++i) {
        char c = letters[i];
        if (c < 'A' || c > 'Z') break;
        // Past any sheet's width; saturate rather than overflow.
        if (value > 1'000'000'000L) return 1'000'000'000L;
        // "AB12" gives 1 for A, then 1 * 26 + 2 = 28 for B; the digit ends the loop and the result
        // is 27.
        value = value * 26 + (c - 'A' + 1);
    }
    if (i == 0) return std::nullopt;
    return value - 1;
}

std::expected<std::vector<std::string>, AttachmentReadError> XLSXAttachmentReader::sharedStrings(const ZipArchive& zip) {
    auto bytes = zip.dataNamed("xl/sharedStrings.xml");
    if (!bytes) return std::unexpected(bytes.error());
    if (!*bytes) return std::vector<std::string>();
    auto root = XMLNode::parse(**bytes);
    if (!root) return std::unexpected(root.error());
    std::vector<std::string> out;
    for (const auto& si : (*root)->all("si")) {
        if (auto t = si->first("t")) {
            out.push_back(t->allText());
            continue;
        }
        std::string text;
        for (const auto& r : si->all("r"))
            for (const auto& t : r->all("t")) text += t->allText();
        // An entry without text still adds an empty string, because cells refer to shared strings
        // by position and a gap would shift the later ones.
        out.push_back(std::move(text));
    }
    return out;
}

}  // namespace morvane
