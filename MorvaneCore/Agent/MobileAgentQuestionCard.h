#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace morvane {

// How the question card pages: which answer area a question gets, when Next is enabled, how
// tall the question may grow, and how typed answers are kept while the user pages.
namespace MobileAgentQuestionCard {

enum class Answer { options, field };

inline constexpr std::int64_t questionMaxLines = 8;
inline constexpr std::int64_t answerMaxLines = 4;

Answer answer(std::int64_t optionCount);
bool nextEnabled(std::int64_t picked, std::string_view typed);
double questionMaxHeight(double lineHeight);

// Stores the trimmed `typed` under `from` (or drops the entry when it is blank) and returns
// the map with the answer stored under `to`, which becomes the new typed text.
std::pair<std::map<std::int64_t, std::string>, std::string> move(std::int64_t from, std::int64_t to, std::string_view typed,
                                                                 std::map<std::int64_t, std::string> customs);

}  // namespace MobileAgentQuestionCard

}  // namespace morvane
