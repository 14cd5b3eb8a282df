/*
 * Checks two helpers for pictures of visited pages: the test for a jump within one page, and a
 * list of keys ordered by use. The list keeps the least recently used key at the front, and touch
 * both records a use and returns the keys pushed out, so its caller can let go of what belongs to
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "MorvaneCore/History/MobileHistoryPictures.h"

using namespace morvane;

// A jump needs a target with a fragment and the same text before the "#", compared with case.
// Going from "p#one" back to plain "p" therefore does not count, while repeating "p#one" does.
TEST(MobileHistoryPictures, FragmentJumpsKeepThePage) {
    struct Case { std::optional<std::string> from; std::string to; bool jump; };
    for (const auto& c : std::vector<Case>{
             {"https://a.example/p", "https://a.example/p#top", true},
             {"https://a.example/p#one", "https://a.example/p#two", true},
             {"https://a.example/p#one", "https://a.example/p#one", true},
             {"https://a.example/p#one", "https://a.example/p", false},
             {std::nullopt, "https://a.example/p#top", false},
             {"https://a.example/P", "https://a.example/p#top", false},
             {"https://a.example/p", "https://a.example/q#top", false},
         })
        EXPECT_EQ(MobileHistoryPictures::isFragmentJump(c.from ? std::optional<std::string_view>(*c.from) : std::nullopt, c.to), c.jump)
            << c.to;
    EXPECT_EQ(MobileHistoryPictures::kept, 8);
}

TEST(MobileRecentList, DropsTheLeastRecentlyUsedPastItsLimit) {
    using Keys = std::vector<std::string>;
    MobileRecentList<std::string> list(2);
    EXPECT_EQ(list.touch("A"), Keys{});
    EXPECT_EQ(list.touch("B"), Keys{});
    EXPECT_EQ(list.touch("C"), Keys{"A"});
    EXPECT_EQ(list.keys, (Keys{"B", "C"}));
    EXPECT_EQ(list.touch("B"), Keys{});
    EXPECT_EQ(list.keys, (Keys{"C", "B"}));
    EXPECT_EQ(list.touch("B"), Keys{});
    EXPECT_EQ(list.keys, (Keys{"C", "B"}));
    EXPECT_TRUE(list.contains("C"));
    list.remove("C");
    EXPECT_FALSE(list.contains("C"));
    list.removeAll();
    EXPECT_TRUE(list.keys.empty());

    // With no room at all, a touched key comes straight back as dropped and the list stays empty;
    // a negative limit acts like zero.
    for (long limit : {0L, -4L}) {
        MobileRecentList<std::string> none(limit);
        EXPECT_EQ(none.touch("A"), Keys{"A"});
        EXPECT_TRUE(none.keys.empty());
    }
    // A list shrunk below what it holds hands back every surplus key, oldest first.
    MobileRecentList<int> numbers(4);
    for (int i = 1; i <= 4; ++i) numbers.touch(i);
    // Lowering the limit drops nothing by itself. The next touch makes five keys against a limit
    // of one, so four come back at once.
    numbers.limit = 1;
    EXPECT_EQ(numbers.touch(5), (std::vector<int>{1, 2, 3, 4}));
}
