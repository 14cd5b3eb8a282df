#include <gtest/gtest.h>

#include "MorvaneKit/Browser/HungPageRule.h"

using namespace morvane;
using Verdict = HungPageRule::Verdict;

TEST(HungPageRule, ALonePageEndsOnceItStopsAnsweringAndAPageSharingItsProcessOnlyAsItCloses) {
    struct Case {
        const char* what;
        HungPageRule::Facts facts;
        int looksAtMost;
        Verdict expected;
    };
    for (const auto& c : std::vector<Case>{
             {"alone, answering", {3, 0, false, false, true}, 7, Verdict::wait},
             {"alone, one look unanswered", {3, 1, false, false, true}, 7, Verdict::wait},
             {"alone, two looks unanswered", {3, 2, false, false, true}, 100000, Verdict::end},
             {"alone, the engine's word", {1, 0, true, false, true}, 100000, Verdict::end},
             {"alone, the last look", {7, 0, false, false, true}, 7, Verdict::end},
             {"alone and open, not answering its check", {2, 0, true, false, false}, 7, Verdict::end},
             {"shared, closing, not yet the close's time", {6, 6, true, true, true}, 7, Verdict::wait},
             {"shared, closing, through the close's time", {7, 7, true, true, true}, 7, Verdict::endAndReloadTheOthers},
             {"shared, closing, answering at the last look", {7, 0, false, true, true}, 7, Verdict::wait},
             {"shared, open", {9, 9, true, true, false}, 7, Verdict::never},
         })
        EXPECT_EQ(HungPageRule::verdict(c.facts, c.looksAtMost), c.expected) << c.what;
}
