#include <gtest/gtest.h>

#include "MorvaneCore/Media/WidevineSignal.h"

using namespace morvane;
namespace W = morvane::WidevineSignal;

TEST(WidevineSignalChannel, OnlyLettersAndDigitsAndNewForEachPage) {
    const auto one = W::Channel::random(), two = W::Channel::random();
    EXPECT_NE(one, two);
    EXPECT_TRUE(W::Channel::of(one.text()));
    for (std::string bad : {"", "a'b", "a\\b", "a b", "ab-c", "\xc3\xa9"}) EXPECT_FALSE(W::Channel::of(bad)) << bad;
    const std::string script = W::pageWorld(one, {"@CHANNEL@", "com.widevine"}, 250);
    EXPECT_NE(script.find(R"(["@CHANNEL@","com.widevine"])"), std::string::npos);
    EXPECT_NE(script.find("const answerWithin = 250;"), std::string::npos);
    EXPECT_EQ(W::nextRequest, "window.__qor?.drmNext?.() ?? ''");
    EXPECT_EQ(W::nextFailure, "window.__qor?.drmFailNext?.() ?? ''");
}
