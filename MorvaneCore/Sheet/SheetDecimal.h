#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// An exact base-10 number: sign, integer digits and digits after the point, of any length.
// Totals of sheet cells are summed and rounded in it, so no binary fraction creeps in.
class SheetDecimal {
public:
    SheetDecimal() = default;
    // Plain digits with an optional "-" and one optional "."; none for anything else.
    static std::optional<SheetDecimal> parse(std::string_view text);

    bool isNegative() const { return negative_; }
    bool isZero() const { return digits_ == "0"; }
    int scale() const { return scale_; }
    SheetDecimal magnitude() const;
    SheetDecimal negated() const;
    // Half away from zero, to `places` digits after the point.
    SheetDecimal rounded(int places) const;
    // Plain text with exactly `places` fraction digits (after rounding), no grouping.
    std::string plain() const;

    friend SheetDecimal operator+(const SheetDecimal& a, const SheetDecimal& b);
    friend std::strong_ordering operator<=>(const SheetDecimal& a, const SheetDecimal& b);
    friend bool operator==(const SheetDecimal& a, const SheetDecimal& b) { return (a <=> b) == 0; }

    // Integer digits and fraction digits, for writers that group.
    std::string integerDigits() const;
    std::string fractionDigits() const;

private:
    void normalise();
    bool negative_ = false;
    std::string digits_ = "0";  // the unscaled magnitude, no leading zeros
    int scale_ = 0;             // digits_ holds `scale_` digits after the point
};

}  // namespace morvane
