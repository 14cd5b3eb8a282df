#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace morvane {

// How a cell's text becomes a value: a plain number, text, or nothing. Columns whose
// header names an identifier (phone, postal code, ID...) keep text so leading zeros survive.
struct SheetValue {
    enum class Kind { number, text, empty };
    Kind kind = Kind::empty;
    std::string value;

    static SheetValue number(std::string n) { return {Kind::number, std::move(n)}; }
    static SheetValue text(std::string t) { return {Kind::text, std::move(t)}; }
    static SheetValue empty() { return {}; }

    static const std::set<std::string, std::less<>>& textHeaderWords();
    static bool headerKeepsText(std::string_view header);
    static std::optional<std::string> plainNumber(std::string_view text);
    static SheetValue decide(std::string_view text, const std::optional<std::string>& header, bool textColumn);

    bool operator==(const SheetValue&) const = default;
};

}  // namespace morvane
