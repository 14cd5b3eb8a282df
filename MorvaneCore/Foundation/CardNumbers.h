#pragma once
#include <string>
#include <string_view>

namespace morvane {

// Card numbers in words a page wrote (its title, its address), as the agent is told them: each
// one written as a card is (CardNumberRule.h says how) reads as dots. One pass over the text; the
// output is at most twice its size.
namespace CardNumbers {
inline constexpr std::string_view dots = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
bool isCardNumber(std::string_view digits);
std::string masked(std::string_view text);
}  // namespace CardNumbers

}  // namespace morvane
