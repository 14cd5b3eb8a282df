#include <gtest/gtest.h>

#include "MorvaneCore/Page/PageSendApprovals.h"
#include "MorvaneCore/Page/PageSendRule.h"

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

// A send read as a line spends an approval whose card showed it, wherever that approval stands;
// one refused as not what a card showed leaves every single approval for what its card showed.
TEST(PageSendApprovals, ASendSpendsAnApprovalWhoseCardShowedIt) {
    const UUID tab = UUID::random();
    const std::string site = "shop.example";
    const auto line = [](const char* address, const char* entries) {
        char* made = morvaneSendFormLine("post", address, "", entries, "");
        std::string out = made;
        g_free(made);
        return out;
    };
    const std::string newsletter = line("http://shop.example/subscribe", "email=a%40b.example");
    const std::string pay = line("http://shop.example/pay", "email=a%40b.example&card=*4111111111111111&amount=499.00");
    struct Case {
        const char* name;
        std::int64_t sent;
        std::vector<std::string> lines;
        bool lapses;
        std::vector<std::vector<std::string>> left;  // what the cards of those left showed
    };
    for (const auto& c : std::vector<Case>{
             {"the payment spends its own approval", 1, {pay}, false, {{newsletter}}},
             {"the newsletter spends its own", 1, {newsletter}, false, {{pay}}},
             {"a send no card showed spends the first", 1, {line("http://shop.example/other", "")}, false, {{pay}}},
             {"a script's unread send spends the first", 1, {}, false, {{pay}}},
             {"a refusal spends nothing", 0, {}, false, {{newsletter}, {pay}}},
             {"an act that sent on one ends the other", 1, {pay}, true, {}},
         }) {
        PageSendApprovals approvals;
        approvals.approve(tab, site, 0, {newsletter});
        approvals.approve(tab, site, 0, {pay});
        ASSERT_EQ(approvals.drawn(tab, site).size(), 2u) << c.name;
        approvals.spend(tab, site, c.sent, c.lines, c.lapses);
        std::vector<std::vector<std::string>> left;
        for (const auto& grant : approvals.drawn(tab, site)) left.push_back(grant.shows);
        EXPECT_EQ(left, c.left) << c.name;
    }
    // A batch's sends go one by one on the lines read; an approval that showed nothing takes any.
    PageSendApprovals batch;
    batch.approve(tab, site, 3, {pay});
    batch.approve(tab, site, 0, {});
    batch.spend(tab, site, 2, {pay, newsletter}, false);
    ASSERT_EQ(batch.drawn(tab, site).size(), 1u);
    EXPECT_EQ(batch.drawn(tab, site).front().sends, 2);
}

}  // namespace
}  // namespace morvane
