#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// A result table's verdict cell read as a coloured chip: a leading mark (✓ ✔ ✅ ⚠️ ⚠ ❌ ✗ ✘)
// or a whole status word (ok, pass, passed, fail, failed).
struct MorvaneStatusChip {
    enum class Tone { ok, warn, bad };
    std::string text;
    Tone tone = Tone::ok;

    static std::optional<MorvaneStatusChip> parse(std::string_view cell);
    bool operator==(const MorvaneStatusChip&) const = default;
};

// How one row of a result table shows: a chip from its last cell (rows of two cells or
// more), lifted out as a card when that chip warns or fails.
struct MorvaneResultRow {
    std::optional<MorvaneStatusChip> chip;
    bool highlighted = false;

    static MorvaneResultRow of(const std::vector<std::string>& cells);
    // The header line shows when any header cell holds more than spaces and tabs.
    static bool showsHeader(const std::vector<std::string>& header);
};

}  // namespace morvane
