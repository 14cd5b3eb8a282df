#pragma once
#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace morvane {

// The phone command bar's list: commands the typed text names move up under the leading rows.
namespace MobileCommandBar {

enum class Part { lead, command, other };

inline constexpr double tallestList = 460;
inline constexpr double shortestList = 106;

// Every typed word (at least two characters typed) begins some word of the title, in any order
// and without case.
bool names(std::string_view typed, std::string_view command);

template <class Row, class PartOf, class TitleOf>
std::vector<Row> order(std::vector<Row> rows, std::string_view typed, PartOf part, TitleOf title) {
    std::vector<Row> matched, rest;
    for (Row& row : rows) {
        if (part(row) == Part::command && names(typed, title(row))) matched.push_back(std::move(row));
        else rest.push_back(std::move(row));
    }
    if (matched.empty()) return rest;
    const auto afterLead = std::find_if(rest.begin(), rest.end(), [&](const Row& row) { return part(row) != Part::lead; });
    rest.insert(afterLead, std::make_move_iterator(matched.begin()), std::make_move_iterator(matched.end()));
    return rest;
}

double listLimit(double room, double chrome);

}  // namespace MobileCommandBar

}  // namespace morvane
