/*
 * Pure helpers for the question card that keep no state of their own. The typed answers travel
 * through move by value, so the caller has to store both halves of the returned pair.
 */
#include "MorvaneCore/Agent/MobileAgentQuestionCard.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MobileAgentQuestionCard {

Answer answer(std::int64_t optionCount) { return optionCount == 0 ? Answer::field : Answer::options; }

bool nextEnabled(std::int64_t picked, std::string_view typed) {
    return picked > 0 || !Text::trimmingWhitespaceAndNewlines(typed).empty();
}

double questionMaxHeight(double lineHeight) { return lineHeight * double(questionMaxLines); }

std::pair<std::map<std::int64_t, std::string>, std::string> move(std::int64_t from, std::int64_t to, std::string_view typed,
                                                                 std::map<std::int64_t, std::string> customs) {
    std::string kept = Text::trimmingWhitespaceAndNewlines(typed);
    if (kept.empty()) customs.erase(from);
    else customs[from] = std::move(kept);
    // Looked up after the store above, so moving from 0 to 0 with " red " gives back "red"; a key
    // without an answer gives empty text.
    auto entered = customs.find(to);
    std::string next = entered == customs.end() ? std::string() : entered->second;
    return {std::move(customs), std::move(next)};
}

}  // namespace morvane::MobileAgentQuestionCard
