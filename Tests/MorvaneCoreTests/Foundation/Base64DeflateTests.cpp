#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/Base64.h"
#include "MorvaneCore/Foundation/RawDeflate.h"

using namespace morvane;

TEST(Base64, EncodesBothAlphabetsAndDecodesStrictly) {
    const std::string bytes("\xfb\xff\xfe\x00\x01", 5);
    EXPECT_EQ(Base64::encoded(bytes), "+//+AAE=");
    EXPECT_EQ(Base64::urlEncoded(bytes), "-__-AAE");
    EXPECT_EQ(Base64::encoded(""), "");
    EXPECT_EQ(Base64::decoded("+//+AAE="), bytes);
    EXPECT_EQ(Base64::decoded("TWE="), "Ma");
    EXPECT_EQ(Base64::decoded("TQ=="), "M");
    EXPECT_EQ(Base64::decoded(""), "");
    for (const char* bad : {"TWE", "TW E=", "TWE=\n", "T=E=", "TQ===", "====", "-__-AAE=", "TWFu\n"})
        EXPECT_EQ(Base64::decoded(bad), std::nullopt) << bad;
}

TEST(RawDeflate, RoundTripsAndHoldsItsBound) {
    const std::string text(100000, 'a');
    auto packed = RawDeflate::deflate(text);
    ASSERT_TRUE(packed);
    EXPECT_LT(packed->size(), 1000u);
    EXPECT_EQ(RawDeflate::inflate(*packed, text.size()), text);
    EXPECT_EQ(RawDeflate::inflate(*packed, text.size() - 1).error(), RawDeflate::InflateFailure::tooLarge);
    EXPECT_EQ(RawDeflate::inflate(packed->substr(0, packed->size() / 2), 1 << 20).error(), RawDeflate::InflateFailure::damaged);
    EXPECT_EQ(RawDeflate::inflate("\xff\xff\xff", 1 << 20).error(), RawDeflate::InflateFailure::damaged);
    EXPECT_EQ(RawDeflate::inflate(*RawDeflate::deflate(""), 0), "");

    std::size_t pieces = 0;
    auto stopped = RawDeflate::inflatePieces(*packed, 1 << 20, [&](std::string_view, bool) { return ++pieces < 1; });
    EXPECT_EQ(stopped, RawDeflate::InflateFailure::stopped);
}
