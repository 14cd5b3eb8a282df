#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Sheet/SheetDecimal.h"

namespace morvane {

// A number as people write it in a sheet ("-$1,234.50", "EUR 10", "50%", "5 kg"), with how it
// was written, so a total can be written back in the same style.
struct SheetNumber {
    SheetDecimal value;
    std::string prefix;  // between a leading sign and the digits, trailing spaces kept
    std::string suffix;  // after the digits, as written
    bool grouped = false;
    int decimals = 0;

    static const std::set<std::string, std::less<>>& codes();
    static std::optional<SheetNumber> read(std::string_view text);
    static std::string format(const SheetDecimal& value, const std::vector<SheetNumber>& like);

    bool operator==(const SheetNumber&) const = default;
};

}  // namespace morvane
