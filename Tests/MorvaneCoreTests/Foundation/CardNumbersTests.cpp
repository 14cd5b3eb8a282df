#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/CardNumbers.h"

namespace morvane {
namespace {

TEST(CardNumbers, CardNumbersInATitleReadAsDots) {
    const std::string dots(CardNumbers::dots);
    struct Case { std::string text, expected; };
    for (const auto& c : std::vector<Case>{
             {"Paying with 4000 0566 5566 5556", "Paying with " + dots},
             {"4000056655665556 - checkout", dots + " - checkout"},
             {"Card 4000-0566-5566-5556.", "Card " + dots + "."},
             {"Card 4000\u00A00566\u20095566\u202F5556!", "Card " + dots + "!"},
             {"Amex 3782 822463 10005", "Amex " + dots},
             // Not a card: fails the check, too short, too long, two separators apart.
             {"Order 4000 0566 5566 5557", "Order 4000 0566 5566 5557"},
             {"Call +1 415 555 0100", "Call +1 415 555 0100"},
             {"Id 40000566556655560000", "Id 40000566556655560000"},
             {"4000 / 0566 / 5566 / 5556", "4000 / 0566 / 5566 / 5556"},
             {"Total 1,234.50 on 2026-12-31", "Total 1,234.50 on 2026-12-31"},
             {"", ""},
             {"ends in a digit 7", "ends in a digit 7"},
             {"trailing separator 4000 0566 5566 5556 -", "trailing separator " + dots + " -"},
         })
        EXPECT_EQ(CardNumbers::masked(c.text), c.expected) << c.text;
    EXPECT_TRUE(CardNumbers::isCardNumber("4242424242424242"));
    EXPECT_FALSE(CardNumbers::isCardNumber("4242 4242 4242 4242"));
}

}  // namespace
}  // namespace morvane
