/*
 * Checks how cell text is read into a number plus its written style, how a result is formatted in
 * the style its samples share, and that the decimal arithmetic is exact. read() splits a text into
 * value, prefix, suffix, grouping and decimals; format() takes such results as samples, so what
 * read() records decides how a total looks.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Sheet/SheetNumber.h"

namespace morvane {
namespace {

// Dereferences without a check, so pass only text that parse() accepts.
SheetDecimal dec(const char* text) { return *SheetDecimal::parse(text); }

TEST(SheetNumberRead, ReadsTheWrittenStyle) {
    struct Case { std::string text, value, prefix, suffix; bool grouped; int decimals; };
    // A sign may stand before or after the prefix and two signs cancel, so -$-5 is 5. The dot is
    // the decimal point: Rp 5.000 is 5 with three decimals, not five thousand.
    for (const auto& c : std::vector<Case>{
             {"1,234.50", "1234.5", "", "", true, 2},
             {"12345", "12345", "", "", false, 0},
             {"$ 1,234", "1234", "$ ", "", true, 0},
             {"EUR 10", "10", "EUR ", "", false, 0},
             {"50%", "50", "", "%", false, 0},
             {"5 kg", "5", "", " kg", false, 0},
             {"5kg", "5", "", "kg", false, 0},
             {"5 k.g.", "5", "", " k.g.", false, 0},
             {"\u22125", "-5", "", "", false, 0},
             {"-5", "-5", "", "", false, 0},
             {"--5", "5", "", "", false, 0},
             {"$-5", "-5", "$", "", false, 0},
             {"-$-5", "5", "$", "", false, 0},
             {"- 5", "-5", " ", "", false, 0},
             {"Rp 5.000", "5", "Rp ", "", false, 3},
             {"US$5", "5", "US$", "", false, 0},
             {"  \t7  ", "7", "", "", false, 0},
         }) {
        auto n = SheetNumber::read(c.text);
        ASSERT_TRUE(n) << c.text;
        EXPECT_EQ(n->value, dec(c.value.c_str())) << c.text;
        EXPECT_EQ(n->prefix, c.prefix) << c.text;
        EXPECT_EQ(n->suffix, c.suffix) << c.text;
        EXPECT_EQ(n->grouped, c.grouped) << c.text;
        EXPECT_EQ(n->decimals, c.decimals) << c.text;
    }
}

TEST(SheetNumberRead, RefusesWhatIsNoNumber) {
    // Near misses of accepted forms: groups must have three digits, a dot needs digits on both
    // sides, and 50 % fails on its space while 50% is read.
    for (const char* text : {"eur 10", "ABCD$5", "12,34", "1234,567", "1,2345", "1.2.3", "1.", ".5", "50 %", "5  kg",
                             "5 abcdefghijk", "+5", "(5)", "1e3", "5 000", "   ", "", "$", "- $5", "5,", ",5"})
        EXPECT_FALSE(SheetNumber::read(text)) << text;
}

TEST(SheetNumberFormat, WritesInTheSamplesSharedStyle) {
    auto like = [](std::vector<const char*> texts) {
        std::vector<SheetNumber> out;
        for (auto t : texts) out.push_back(*SheetNumber::read(t));
        return out;
    };
    EXPECT_EQ(SheetNumber::format(dec("1234.5"), like({"$1,200", "$34.5"})), "$1,234.5");
    // The sample with the most decimals sets the precision, and halves round away from zero: 2.345
    // gives 2.35 and -0.5 gives -1. A result rounded to zero loses its minus sign.
    EXPECT_EQ(SheetNumber::format(dec("2.345"), like({"1.5", "2.25"})), "2.35");
    EXPECT_EQ(SheetNumber::format(dec("-0.5"), like({"1"})), "-1");
    EXPECT_EQ(SheetNumber::format(dec("-0.4"), like({"1"})), "0");
    EXPECT_EQ(SheetNumber::format(dec("3"), like({"$1", "EUR 2"})), "3");
    EXPECT_EQ(SheetNumber::format(dec("1234567.891"), {}), "1234568");
    EXPECT_EQ(SheetNumber::format(dec("-1234.5"), like({"$1,000.00"})), "-$1,234.50");
    // The suffix is copied without scaling, so 0.05 stays 0.05%.
    EXPECT_EQ(SheetNumber::format(dec("0.05"), like({"1.00%"})), "0.05%");
}

TEST(SheetDecimal, SumsExactlyInBaseTen) {
    SheetDecimal total;
    for (int i = 0; i < 10; ++i) total = total + dec("0.1");
    EXPECT_EQ(total, dec("1"));
    EXPECT_EQ((dec("5") + dec("-7.25")).plain(), "-2.25");
    // The sum is 10^20, beyond 64-bit integers, and it keeps the one decimal of its operands.
    EXPECT_EQ((dec("99999999999999999999.5") + dec("0.5")).plain(), "100000000000000000000.0");
    EXPECT_LT(dec("-3"), dec("-2.5"));
    EXPECT_EQ(dec("0.125").rounded(2).plain(), "0.13");
    EXPECT_EQ(dec("-0.125").rounded(2).plain(), "-0.13");
}

}  // namespace
}  // namespace morvane
