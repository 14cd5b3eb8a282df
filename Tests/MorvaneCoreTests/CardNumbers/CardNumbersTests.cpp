#include <gtest/gtest.h>

#include <glib.h>

#include "MorvaneCore/CardNumbers/CardNumberRule.h"
#include "MorvaneCore/CardNumbers/CardNumbers.h"

namespace morvane {
namespace {

// A card number reads as dots where it is written as a card is: in its groups, whatever marks a
// person or an input method puts between them, with what follows it on a card (the expiry, the
// code) left as it is, or as the value of an address's card field. A run of digits that is not
// grouped so (an id, a timestamp in an address) stays, however the card check takes it.
TEST(CardNumbers, CardNumbersWrittenAsCardsAreReadAsDotsAndIdsStay) {
    const std::string dots(CardNumbers::dots);
    struct Case { std::string text, expected; };
    for (const auto& c : std::vector<Case>{
             {"Paying with 4000 0566 5566 5556", "Paying with " + dots},
             {"Card 4000-0566-5566-5556.", "Card " + dots + "."},
             {"Card 4000\u00A00566\u20095566\u202F5556!", "Card " + dots + "!"},
             {"Amex 3782 822463 10005", "Amex " + dots},
             {"Diners 3622 720627 1667", "Diners " + dots},
             {"4111 1111 1111 1111 003 is long", dots + " is long"},
             {"4111 1111 1111 1111 12/27 123", dots + " 12/27 123"},
             {"4111\t1111\t1111\t1111", dots},
             {"4111/1111/1111/1111", dots},
             {"4111_1111_1111_1111", dots},
             {"4111\u20131111\u20131111\u20131111", dots},
             {"4111.1111.1111.1111", dots},
             {"4000 / 0566 / 5566 / 5556", dots},
             {"4000 0566-5566 5556", dots},
             {"\uFF14\uFF11\uFF11\uFF11\u3000\uFF11\uFF11\uFF11\uFF11\u3000\uFF11\uFF11\uFF11\uFF11\u3000\uFF11\uFF11\uFF11\uFF11 \u3067\u652F\u6255\u3044",
              dots + " \u3067\u652F\u6255\u3044"},
             {"/pay?card=4111+1111+1111+1111&x=1", "/pay?card=" + dots + "&x=1"},
             {"/pay?card=4111%201111%201111%201111", "/pay?card=" + dots},
             // A number an address writes after a space as "%20" starts after the space's "0".
             {"/search?q=card%204111%201111%201111%201111", "/search?q=card%20" + dots},
             {"/search?q=4111%20%201111%201111%201111%20exp", "/search?q=" + dots + "%20exp"},
             {"Card 4111+1111+1111+1111", "Card " + dots},
             {"Card \uFF14\uFF11\uFF11\uFF11\uFF0F\uFF11\uFF11\uFF11\uFF11\uFF0F\uFF11\uFF11\uFF11\uFF11\uFF0F\uFF11\uFF11\uFF11\uFF11",
              "Card " + dots},
             {"Please charge my card 4111 1111 1111 1111 exp 12/27", "Please charge my card " + dots + " exp 12/27"},
             // What a form sent by GET puts in the address from its card field.
             {"https://pay.test/?cardNumber=4111111111111111&amount=5", "https://pay.test/?cardNumber=" + dots + "&amount=5"},
             {"https://pay.test/?cc=4111+1111+1111+1111", "https://pay.test/?cc=" + dots},
             {"https://pay.test/?id=4111111111111111", "https://pay.test/?id=4111111111111111"},
             // Fields named as frameworks name nested ones, the brackets escaped or not.
             {"/pay?order[card_number]=4111111111111111&x=1", "/pay?order[card_number]=" + dots + "&x=1"},
             {"/pay?order%5Bcard_number%5D=4111111111111111", "/pay?order%5Bcard_number%5D=" + dots},
             {"/pay?payment[method][cc]=4111+1111+1111+1111", "/pay?payment[method][cc]=" + dots},
             {"/pay?payment.pan=4111111111111111", "/pay?payment.pan=" + dots},
             {"/pay?order[id]=4111111111111111", "/pay?order[id]=4111111111111111"},
             {"/pay?order[pane]=4111111111111111", "/pay?order[pane]=4111111111111111"},
             // A name is read back no further than a card number masked before it, as once that is dots.
             {"4111 1111 1111 1111cc=4111111111111111", dots + "cc=" + dots},
             {"4111 1111 1111 1111 5cc=4111111111111111", dots + " 5cc=" + dots},
             {"Two: 4111 1111 1111 1111, 4000 0566 5566 5556", "Two: " + dots + ", " + dots},
             {"trailing separator 4000 0566 5566 5556 -", "trailing separator " + dots + " -"},
             // Ids and timestamps the card check passes, one in ten of them.
             {"https://social.example/feed?post=1873456789012345670", "https://social.example/feed?post=1873456789012345670"},
             {"https://shop.example/t/1767225600009/done", "https://shop.example/t/1767225600009/done"},
             {"4000056655665556 - checkout", "4000056655665556 - checkout"},
             // Not a card: fails the check, not a card's groups, more digits around.
             {"Order 4000 0566 5566 5557", "Order 4000 0566 5566 5557"},
             {"Call +1 415 555 0100", "Call +1 415 555 0100"},
             {"Id 40000566556655560000", "Id 40000566556655560000"},
             {"4000 0566 5566 55560", "4000 0566 5566 55560"},
             {"14000 0566 5566 5556", "14000 0566 5566 5556"},
             {"Total 1,234.50 on 2026-12-31", "Total 1,234.50 on 2026-12-31"},
             {"", ""},
             {"ends in a digit 7", "ends in a digit 7"},
         })
        EXPECT_EQ(CardNumbers::masked(c.text), c.expected) << c.text;
    EXPECT_TRUE(CardNumbers::isCardNumber("4242424242424242"));
    EXPECT_FALSE(CardNumbers::isCardNumber("4242 4242 4242 4242"));
}

// A title names no ids: a card's digits in it read as dots in one row too, or one space, dot or
// dash apart, as well as written as a card is.
TEST(CardNumbers, ATitlesCardNumberReadsAsDotsHoweverItsDigitsAreSpaced) {
    const std::string dots(CardNumbers::dots);
    struct Case { std::string text, expected; };
    for (const auto& c : std::vector<Case>{
             {"4000056655665556 - checkout", dots + " - checkout"},
             {"Paid with 4000-0566556-65556", "Paid with " + dots},
             {"Card 4111 1111 1111 1111 12/27", "Card " + dots + " 12/27"},
             {"4111/1111/1111/1111 and 4000056655665556", dots + " and " + dots},
             {"Order 4000056655665557", "Order 4000056655665557"},
             // The marks of the one rule, and full-width digits.
             {"Paid with 4000\u20130566556\u201365556", "Paid with " + dots},
             {"Paid with 4000/0566556/65556", "Paid with " + dots},
             {"\uFF14\uFF10\uFF10\uFF10\uFF10\uFF15\uFF16\uFF16\uFF15\uFF15\uFF16\uFF16\uFF15\uFF15\uFF15\uFF16 paid", dots + " paid"},
             {"Paid 4000 \u20130566556 65556", "Paid 4000 \u20130566556 65556"},
             {"Id 40000566556655560000", "Id 40000566556655560000"},
             {"Total 1,234.50 on 2026-12-31", "Total 1,234.50 on 2026-12-31"},
             {"", ""},
         })
        EXPECT_EQ(CardNumbers::maskedTitle(c.text), c.expected) << c.text;
}

// A field's whole value is a card number when it holds a card's digits and nothing but marks among
// them, grouped or not: the web process reads a form's values by this, as the masker reads words.
TEST(CardNumbers, AFieldsValueIsACardNumberWhenItHoldsOnlyACardsDigits) {
    struct Case { std::string value; bool card; };
    for (const auto& c : std::vector<Case>{
             {"4111111111111111", true},
             {"4111.1111.1111.1111", true},
             {" 4111 1111 1111 1111 ", true},
             {"4111-1111 1111/1111", true},
             {"\uFF14\uFF11\uFF11\uFF11\uFF11\uFF11\uFF11\uFF11\uFF11\uFF11\uFF11\uFF11\uFF11\uFF11\uFF11\uFF11", true},
             {"378282246310005", true},
             // A field that takes lines: a line break between groups is a mark too.
             {"4111\n1111\n1111\n1111", true},
             {"4111111111111111\r\n", true},
             {"4111+1111_1111\u20151111", true},
             {"4111111111111112", false},
             {"order 4111111111111111", false},
             {"41111111111111111111", false},
             {"411111111111", false},
             {"", false},
         })
        EXPECT_EQ(morvaneCardNumberValue(c.value.data(), c.value.size()), c.card) << c.value;
}

// Every space and dash Unicode has may stand between a card's groups: the rule's marks hold each
// code point GLib's Unicode data calls a space separator or a dash.
TEST(CardNumbers, EverySpaceAndDashOfUnicodeSeparatesACardsGroups) {
    const std::string dots(CardNumbers::dots);
    int marks = 0;
    for (gunichar c = 0x21; c < 0x110000; ++c) {
        const GUnicodeType type = g_unichar_type(c);
        if (type != G_UNICODE_SPACE_SEPARATOR && type != G_UNICODE_DASH_PUNCTUATION) continue;
        char bytes[8] = {};
        const std::string mark(bytes, std::size_t(g_unichar_to_utf8(c, bytes)));
        const std::string text = "Card 4111" + mark + "1111" + mark + "1111" + mark + "1111 ok";
        EXPECT_EQ(CardNumbers::masked(text), "Card " + dots + " ok") << "U+" << std::hex << c;
        EXPECT_TRUE(morvaneCardNumberValue(text.data() + 5, text.size() - 8)) << "U+" << std::hex << c;
        ++marks;
    }
    EXPECT_GE(marks, 42) << "GLib's Unicode data has fewer spaces and dashes than expected";
    // Named, for the ones a person types: EN and EM space, hair space, horizontal bar, wave dash,
    // double hyphen, the minus sign and the katakana long sound mark.
    for (std::string mark : {"\u2002", "\u2003", "\u200A", "\u2015", "\u301C", "\u2E40", "\u2212", "\u30FC"})
        EXPECT_EQ(CardNumbers::masked("4111" + mark + "1111" + mark + "1111" + mark + "1111"), dots) << mark;
    // Other symbols, letters, and broken or overlong bytes are no marks.
    for (std::string mark : {"\u00B7", "\u2022", "x", "\xE2\x80", "\xC0\xA0", "\xE0\x82\xA0"})
        EXPECT_EQ(CardNumbers::masked("4111" + mark + "1111" + mark + "1111" + mark + "1111"),
                  "4111" + mark + "1111" + mark + "1111" + mark + "1111");
}

}  // namespace
}  // namespace morvane
