#include <gtest/gtest.h>

#include "MorvaneCore/Page/PageSendApprovals.h"
#include "MorvaneCore/Page/PageSendRule.h"

namespace morvane {
namespace {

// An approval is for one action on one tab and site: no send spends it, however many the action
// takes; it ends only when the action does.
TEST(PageSendApprovals, AnApprovalLastsForTheActionOnItsTabAndSite) {
    const UUID tab = UUID::random(), other = UUID::random();
    struct Case {
        const char* name;
        UUID tab;
        std::string site;
        std::int64_t draws;
    };
    PageSendApprovals approvals;
    approvals.approve(tab, "shop.example");
    for (const auto& c : std::vector<Case>{
             {"the action's first step", tab, "shop.example", PageSendApprovals::pass},
             {"its next step, after many sends", tab, "shop.example", PageSendApprovals::pass},
             {"another tab gets nothing", other, "shop.example", 0},
             {"another site gets nothing", tab, "mail.example", 0},
             {"a page without a host draws nothing", tab, "", 0},
         })
        EXPECT_EQ(approvals.draw(c.tab, c.site), c.draws) << c.name;
    EXPECT_EQ(approvals.left(), 1);
    approvals.lapse();
    EXPECT_EQ(approvals.draw(tab, "shop.example"), 0);

    // One given before the agent was on a page goes to the first act that draws, and stays there.
    PageSendApprovals unbound;
    unbound.approve(std::nullopt, "");
    EXPECT_EQ(unbound.draw(tab, ""), 0);
    EXPECT_EQ(unbound.draw(tab, "shop.example"), PageSendApprovals::pass);
    EXPECT_EQ(unbound.draw(other, "shop.example"), 0);
}

// A window a step opened is part of its opener's action, on whatever site it shows: it draws on
// the opener's approvals, with their cards' sends, and on nothing once they lapse.
TEST(PageSendApprovals, AWindowAStepOpenedDrawsOnItsOpenersApprovals) {
    const UUID shop = UUID::random(), wallet = UUID::random(), other = UUID::random();
    PageSendApprovals approvals;
    // Opened before any approval (the step that opened it was held), it waits for one.
    approvals.follow(shop, wallet);
    approvals.follow(shop, wallet);
    EXPECT_EQ(approvals.windows.size(), 1u);
    EXPECT_EQ(approvals.draw(wallet, "wallet.example"), 0);
    approvals.approve(shop, "shop.example", {"the card's send"});
    EXPECT_EQ(approvals.draw(wallet, "wallet.example"), PageSendApprovals::pass);
    EXPECT_EQ(approvals.shows(wallet, "wallet.example"), std::vector<std::string>{"the card's send"});
    EXPECT_EQ(approvals.draw(shop, "shop.example"), PageSendApprovals::pass);
    // A tab the shop did not open gets nothing of it.
    EXPECT_EQ(approvals.draw(other, "wallet.example"), 0);
    approvals.lapse();
    EXPECT_EQ(approvals.draw(wallet, "wallet.example"), 0);
    EXPECT_EQ(approvals.draw(shop, "shop.example"), 0);
}

// Each approval is one of its own, whatever run gives it, and a window a step opened draws on its
// opener's very approval: the gate keeps what went on each apart by that.
TEST(PageSendApprovals, EachApprovalIsOneOfItsOwn) {
    const UUID shop = UUID::random(), wallet = UUID::random();
    PageSendApprovals approvals, nextRun;
    approvals.approve(shop, "shop.example");
    approvals.approve(shop, "shop.example");
    nextRun.approve(shop, "shop.example");
    ASSERT_EQ(approvals.grants.size(), 2u);
    EXPECT_NE(approvals.grants[0].id, approvals.grants[1].id);
    EXPECT_NE(nextRun.grants[0].id, approvals.grants[0].id);
    EXPECT_NE(nextRun.grants[0].id, approvals.grants[1].id);
    approvals.follow(shop, wallet);
    approvals.draw(wallet, "wallet.example");
    const auto drawn = approvals.drawn(wallet, "wallet.example");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].id, approvals.grants[0].id);
    EXPECT_EQ(drawn[1].id, approvals.grants[1].id);
}

// What the cards showed is kept whole: the gate lets a secret go only as one of them showed it.
TEST(PageSendApprovals, TheCardsShowsAreKeptForSecrets) {
    const UUID tab = UUID::random();
    const auto line = [](const char* address, const char* entries) {
        char* made = morvaneSendFormLine("post", address, "", entries, "");
        std::string out = made;
        g_free(made);
        return out;
    };
    const std::string newsletter = line("http://shop.example/subscribe", "email=a%40b.example");
    const std::string pay = line("http://shop.example/pay", "email=a%40b.example&card=*4111111111111111&amount=499.00");
    EXPECT_FALSE(morvaneSendCarriesSecret(newsletter.c_str()));
    EXPECT_TRUE(morvaneSendCarriesSecret(pay.c_str()));
    char* unread = morvaneSendScriptLine("POST", "http://shop.example/pay");
    EXPECT_FALSE(morvaneSendCarriesSecret(unread));
    g_free(unread);
    // A token the page set in its form is no secret of the user's.
    EXPECT_FALSE(morvaneSendCarriesSecret(line("http://shop.example/orders", "authenticity_token=*abc&email=a").c_str()));
    // A form of more fields than a card shows whole may hide one past the cut, and goes on no card.
    std::string many = "email=a";
    for (int i = 0; i < MORVANE_SEND_SHOWN_AT_MOST + 5; i++) many += "&f" + std::to_string(i) + "=x";
    const std::string cut = line("http://shop.example/pay", (many + "&card=*4111111111111111").c_str());
    EXPECT_FALSE(morvaneSendWhole(cut.c_str()));
    EXPECT_TRUE(morvaneSendCarriesSecret(cut.c_str()));
    EXPECT_FALSE(morvaneSendSecretsShown(cut.c_str(), cut.c_str()));
    // A secret goes only in a form whose card named its field, whatever the values typed since.
    const std::string signUp = line("http://shop.example/signup", "email=&password=*");
    struct Case {
        const char* name;
        std::string sent;
        bool shown;
    };
    for (const auto& c : std::vector<Case>{
             {"the form the card showed, filled and its box ticked",
              line("http://shop.example/signup", "email=a%40b.example&password=*hunter22&terms=accepted"), true},
             {"another path", line("http://shop.example/login", "email=a%40b.example&password=*hunter22"), false},
             {"another origin", line("http://else.example/signup", "email=a%40b.example&password=*hunter22"), false},
             {"a secret the card did not name", line("http://shop.example/signup", "email=a&password=*x&card=*4111111111111111"), false},
         })
        EXPECT_EQ(bool(morvaneSendSecretsShown(c.sent.c_str(), signUp.c_str())), c.shown) << c.name;
    PageSendApprovals approvals;
    approvals.approve(tab, "shop.example", {newsletter});
    approvals.approve(tab, "shop.example", {pay, newsletter});
    EXPECT_EQ(approvals.shows(tab, "shop.example"), (std::vector<std::string>{newsletter, pay}));
    EXPECT_EQ(approvals.drawn(tab, "shop.example").size(), 2u);
    EXPECT_TRUE(approvals.shows(tab, "else.example").empty());
}

}  // namespace
}  // namespace morvane
