#include <gtest/gtest.h>

#include "MorvaneCore/Page/PageSendApprovals.h"

namespace morvane {
namespace {

// An approval is a count of sends for one tab and site, spent per send: one approval lets one
// send go, a single one is gone with the act it was drawn for, and a batch of n lets n go.
TEST(PageSendApprovals, AnApprovalIsACountOfSendsForOneTabAndSite) {
    const UUID tab = UUID::random(), other = UUID::random();
    struct Step {
        UUID tab;
        std::string site;
        std::int64_t draws;  // what the act may send
        std::int64_t sends;  // what it sent
    };
    struct Case {
        const char* name;
        std::int64_t batch;
        std::vector<Step> steps;
        std::int64_t left;
    };
    for (const auto& c : std::vector<Case>{
             {"one approval, one act sending two forms", 0, {{tab, "shop.example", 1, 2}, {tab, "shop.example", 0, 0}}, 0},
             {"one approval, an act that sent nothing", 0, {{tab, "shop.example", 1, 0}, {tab, "shop.example", 0, 0}}, 0},
             {"another tab gets nothing", 0, {{other, "shop.example", 0, 0}, {tab, "shop.example", 1, 1}}, 0},
             {"another site gets nothing", 0, {{tab, "mail.example", 0, 0}}, 1},
             {"a batch of three over acts", 3, {{tab, "shop.example", 3, 1}, {tab, "shop.example", 2, 1}, {tab, "shop.example", 1, 1},
                                                {tab, "shop.example", 0, 0}}, 0},
             {"a batch spent at once", 3, {{tab, "shop.example", 3, 5}, {tab, "shop.example", 0, 0}}, 0},
         }) {
        PageSendApprovals approvals;
        approvals.approve(tab, "shop.example", c.batch);
        for (const auto& step : c.steps) {
            EXPECT_EQ(approvals.draw(step.tab, step.site), step.draws) << c.name;
            approvals.spend(step.tab, step.site, step.sends);
        }
        EXPECT_EQ(approvals.left(), c.left) << c.name;
    }

    // One given before the agent was on a page goes to the first act that draws, and stays there.
    PageSendApprovals unbound;
    unbound.approve(std::nullopt, "");
    EXPECT_EQ(unbound.draw(tab, "shop.example"), 1);
    EXPECT_EQ(unbound.draw(other, "shop.example"), 0);
    // A page without a host draws nothing; the user's next message ends what is left.
    EXPECT_EQ(unbound.draw(tab, ""), 0);
    unbound.lapse();
    EXPECT_EQ(unbound.draw(tab, "shop.example"), 0);

    // A batch gives at most what one approval may.
    PageSendApprovals many;
    many.approve(tab, "shop.example", 100000);
    EXPECT_EQ(many.left(), PageSendApprovals::batchAtMost);
}

}  // namespace
}  // namespace morvane
