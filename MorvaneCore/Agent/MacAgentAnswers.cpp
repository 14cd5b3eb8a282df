/*
 * Joins the answers into one text, where the user's own words follow the picked options as one
 * more item.
 */
#include "MorvaneCore/Agent/MacAgentAnswers.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MacAgentAnswers {

std::string formatted(const std::vector<MacAgentAnswer>& answers) {
    std::string text;
    for (const auto& answer : answers) {
        std::vector<std::string> items = answer.picked;
        if (answer.custom) {
            // Blank words count as none: "  " with nothing picked gives "(no answer)", while " c "
            // after A and B gives "A, B, custom: c".
            std::string own = Text::trimmingWhitespaceAndNewlines(*answer.custom);
            if (!own.empty()) items.push_back("custom: " + own);
        }
        if (!text.empty()) text += "\n\n";
        text += "Q: " + answer.question + "\nA: ";
        if (items.empty()) text += "(no answer)";
        for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
    }
    return text;
}

}  // namespace morvane::MacAgentAnswers
