#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <unordered_set>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/UUID.h"

using namespace morvane;

TEST(FoundationUUID, RandomIsVersionFourUpperCase) {
    std::regex shape("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    std::unordered_set<UUID> seen;
    for (int i = 0; i < 200; ++i) {
        auto id = UUID::random();
        EXPECT_TRUE(std::regex_match(id.string(), shape)) << id.string();
        EXPECT_TRUE(seen.insert(id).second);
    }
    EXPECT_TRUE(UUID{}.isNil());
    EXPECT_EQ(UUID{}.string(), "00000000-0000-0000-0000-000000000000");
}

TEST(FoundationUUID, ParsesEitherCaseAndNothingElse) {
    auto id = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(id->lowercaseString(), "e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    EXPECT_EQ(UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), id);
    for (std::string bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF",
                            "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8_C36C-495A-93FC-0C247A3E6E5F", "{E621E1F8-C36C-495A-93FC-0C247A3E6E5}",
                            " E621E1F8-C36C-495A-93FC-0C247A3E6E5", "E621E1F8-C36C-495A-93FC-0C247A3E6E5g",
                            "E621E1F8-C36C-495A-\xff" "3FC-0C247A3E6E5F", "E621E1F8-C36C-495A-9:FC-0C247A3E6E5F"}) {
        EXPECT_FALSE(UUID::fromString(bad)) << bad;
    }
}

// Digits are read eight at a time: every byte at every place of the text, against a digit at a time.
TEST(FoundationUUID, EveryByteAtEveryPlaceReadsAsOneDigitAtATime) {
    const std::string good = "0123abcd-EF45-6789-a0b1-C2D3e4F56789";
    const auto digit = [](unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    const auto value = [](unsigned char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (std::size_t at = 0; at < good.size(); ++at) {
        if (good[at] == '-') continue;
        for (int c = 0; c < 256; ++c) {
            std::string text = good;
            text[at] = static_cast<char>(c);
            const auto id = UUID::fromString(text);
            ASSERT_EQ(id.has_value(), digit(static_cast<unsigned char>(c))) << at << " " << c;
            if (!id) continue;
            std::string digits;
            for (char d : text)
                if (d != '-') digits += d;
            for (std::size_t i = 0; i < 16; ++i)
                ASSERT_EQ(id->bytes()[i], value(digits[2 * i]) << 4 | value(digits[2 * i + 1])) << at << " " << c << " " << i;
        }
    }
}

TEST(FoundationUUID, OrdersHashesAndCodesAsText) {
    auto a = UUID::fromString("00000000-0000-0000-0000-000000000001").value();
    auto b = UUID::fromString("10000000-0000-0000-0000-000000000000").value();
    EXPECT_LT(a, b);
    std::set<UUID> ordered{b, a};
    EXPECT_EQ(*ordered.begin(), a);

    Json j = a;
    EXPECT_EQ(j, "00000000-0000-0000-0000-000000000001");
    EXPECT_EQ(j.get<UUID>(), a);
    OrderedJson o = b;
    EXPECT_EQ(o.get<UUID>(), b);
    EXPECT_EQ(jsonDecode<UUID>(Json("nope")), std::nullopt);
    EXPECT_EQ(jsonDecode<UUID>(Json(42)), std::nullopt);
    EXPECT_EQ(jsonDecode<UUID>(Json("00000000-0000-0000-0000-00000000000a")), UUID::fromString("00000000-0000-0000-0000-00000000000A"));
}
