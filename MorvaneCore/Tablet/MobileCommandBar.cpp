#include "MorvaneCore/Tablet/MobileCommandBar.h"

#include <cmath>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileCommandBar {

bool names(std::string_view typed, std::string_view command) {
    if (Text::graphemeCount(Text::trimmingWhitespace(typed)) < 2) return false;
    const auto typedWords = Text::words(Text::lowercased(typed));
    const auto titleWords = Text::words(Text::lowercased(command));
    if (typedWords.empty() || titleWords.empty()) return false;
    return std::all_of(typedWords.begin(), typedWords.end(), [&](const std::string& word) {
        return std::any_of(titleWords.begin(), titleWords.end(), [&](const std::string& t) { return Text::hasPrefix(t, word); });
    });
}

double listLimit(double room, double chrome) {
    const double limit = room - chrome;
    return std::isnan(limit) ? shortestList : std::clamp(limit, shortestList, tallestList);
}

}  // namespace morvane::MobileCommandBar
