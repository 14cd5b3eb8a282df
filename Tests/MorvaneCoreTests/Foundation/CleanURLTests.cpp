#include <gtest/gtest.h>

#include "MorvaneCore/Foundation/CleanURL.h"

using namespace morvane;

TEST(CleanURL, WithoutTrackers) {
    struct Case {
        std::string in, out;
    };
    for (const auto& c : std::vector<Case>{
             {"https://a.example/utm_source=x", "https://a.example/utm_source=x"},
             {"HTTPS://a.example/?utm_source=x", "HTTPS://a.example/?utm_source=x"},
             {"file:///tmp/a?fbclid=1", "file:///tmp/a?fbclid=1"},
             {"https://a.example/p?utm_source=x", "https://a.example/p"},
             {"https://a.example/p?FBCLID=1&UTM_Source=2&my_fbclid=3&%66bclid=4", "https://a.example/p?my_fbclid=3&%66bclid=4"},
             {"https://a.example/p?fbclid&b=2", "https://a.example/p?b=2"},
             {"https://a.example/p?a=1&&utm_x=2", "https://a.example/p?a=1&"},
             {"https://a.example/p?gclid=1&q=%20#frag?utm_a=1", "https://a.example/p?q=%20#frag?utm_a=1"},
             {"https://a.example/#top?utm_a=1", "https://a.example/#top"},
             {"https://a.example/p?a=1&&b=2#x", "https://a.example/p?a=1&&b=2#x"},
             {"http://a.example/?ref_src=x&ref_url=y&_ga=1", "http://a.example/"},
         }) {
        const std::string cleaned = CleanURL::withoutTrackers(c.in);
        EXPECT_EQ(cleaned, c.out) << c.in;
        EXPECT_EQ(CleanURL::withoutTrackers(cleaned), cleaned) << c.in;
    }
    EXPECT_EQ(CleanURL::trackerKeys().size(), 32u);
}

TEST(CleanURL, LinksAndQuotes) {
    EXPECT_EQ(CleanURL::links({"https://a.example/?utm_a=1", "https://b.example/"}), "https://a.example/\nhttps://b.example/");
    EXPECT_EQ(CleanURL::links({}), "");
    EXPECT_EQ(CleanURL::quote(" \n\t ", "https://a.example/"), std::nullopt);
    EXPECT_EQ(CleanURL::quote("one two\nthree", "https://a.example/p?gclid=1#old"),
              "\u201Cone two three\u201D\nhttps://a.example/p#:~:text=one%20two%20three");
    EXPECT_EQ(CleanURL::quote("Déjà vu, 東京 & co", "https://a.example/"),
              "\u201CDéjà vu, 東京 & co\u201D\nhttps://a.example/#:~:text=Déjà%20vu%2C%20東京%20%26%20co");
    EXPECT_EQ(CleanURL::quote("1 2 3 4 5 6 7 8 9 10", "https://a.example/").value(),
              "\u201C1 2 3 4 5 6 7 8 9 10\u201D\nhttps://a.example/#:~:text=1%202%203%204%205%206%207%208%209%2010");
    EXPECT_EQ(CleanURL::quote("1 2 3 4 5 6 7 8 9 10 11", "https://a.example/").value(),
              "\u201C1 2 3 4 5 6 7 8 9 10 11\u201D\nhttps://a.example/#:~:text=1%202%203%204%205,7%208%209%2010%2011");
}

TEST(CleanURL, TabsToCopy) {
    auto id = [](const char* text) { return *UUID::fromString(text); };
    const UUID a = id("A0000000-0000-0000-0000-000000000000"), b = id("B0000000-0000-0000-0000-000000000000");
    const UUID c = id("C0000000-0000-0000-0000-000000000000"), x = id("10000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(CleanURL::tabsToCopy({}, {a, b}, std::nullopt).empty());
    EXPECT_EQ(CleanURL::tabsToCopy({}, {a, b}, b), std::vector<UUID>{b});
    EXPECT_EQ(CleanURL::tabsToCopy({c, a, x, b}, {b, a, b}, a), (std::vector<UUID>{b, a, b, x, c}));
}
