/*
 * Reads the last cell of a table row for a verdict and turns it into a chip text with a tone; the
 * row then takes its highlight from that tone. A row whose last cell holds no known verdict gets
 * neither chip nor highlight.
 */
#include "MorvaneCore/Markdown/MorvaneStatusChip.h"

#include <utility>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane {

std::optional<MorvaneStatusChip> MorvaneStatusChip::parse(std::string_view cell) {
    using enum Tone;
    static const std::pair<std::string_view, Tone> marks[] = {
        {"\u2713", ok}, {"\u2714", ok}, {"\u2705", ok}, {"\u26A0\uFE0F", warn}, {"\u26A0", warn}, {"\u274C", bad}, {"\u2717", bad}, {"\u2718", bad},
    };
    const std::string c = Text::trimmingWhitespace(cell);
    if (!c.empty()) {
        // Whole characters: the bare warning sign is no prefix of the one with its emoji selector.
        const std::string first = Text::graphemePrefix(c, 1);
        for (const auto& [mark, tone] : marks) {
            if (first != mark) continue;
            // What follows the mark becomes the text: "✓ 12 tests" gives "12 tests" in the ok
            // tone. A mark on its own gets a stock word, so the chip is not blank.
            std::string rest = Text::trimmingWhitespace(std::string_view(c).substr(first.size()));
            if (rest.empty()) rest = tone == ok ? "OK" : tone == warn ? "Check" : "Failed";
            return MorvaneStatusChip{std::move(rest), tone};
        }
    }
    // Only the whole cell counts here, so "passed 3" gives no chip, while "PASS" gives one and
    // keeps its capitals.
    const std::string lower = Text::lowercased(c);
    if (lower == "ok" || lower == "pass" || lower == "passed") return MorvaneStatusChip{c, ok};
    if (lower == "fail" || lower == "failed") return MorvaneStatusChip{c, bad};
    return std::nullopt;
}

MorvaneResultRow MorvaneResultRow::of(const std::vector<std::string>& cells) {
    MorvaneResultRow row;
    if (cells.size() >= 2) row.chip = MorvaneStatusChip::parse(cells.back());
    row.highlighted = row.chip && row.chip->tone != MorvaneStatusChip::Tone::ok;
    return row;
}

bool MorvaneResultRow::showsHeader(const std::vector<std::string>& header) {
    for (const auto& cell : header)
        if (!Text::trimmingWhitespace(cell).empty()) return true;
    return false;
}

}  // namespace morvane
