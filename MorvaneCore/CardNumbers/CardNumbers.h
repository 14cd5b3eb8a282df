#pragma once
#include <string>
#include <string_view>

namespace morvane {

// Card numbers in words a page wrote, as the agent is told them. The output is at most twice the
// size of the text.
namespace CardNumbers {
inline constexpr std::string_view dots = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
bool isCardNumber(std::string_view digits);
// An address, or words that may hold one: each card number written as a card is (CardNumberRule.h
// says how) reads as dots, and any other run of digits (an id, a timestamp) as it is.
std::string masked(std::string_view text);
// A page's title, which names no ids: besides, any run of 13 to 19 digits that passes the card
// check, each two at most one mark apart (CardNumberRule.h), reads as dots.
std::string maskedTitle(std::string_view text);
}  // namespace CardNumbers

}  // namespace morvane
