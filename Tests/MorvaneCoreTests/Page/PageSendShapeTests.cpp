#include <gtest/gtest.h>

#include "MorvaneCore/Page/PageSendApprovals.h"
#include "MorvaneCore/Page/PageSendShape.h"

namespace morvane {
namespace {

PageSendShape shape(const std::string& line) { return PageSendShape::parse(line).value_or(PageSendShape{}); }

TEST(PageSendShape, ReadsTheWebProcessLinesAndRefusesOthers) {
    struct Case {
        std::string line;
        std::optional<PageSendShape> expected;
    };
    using Names = std::vector<std::string>;
    for (const auto& c : std::vector<Case>{
             {"POST\t127.0.0.1\t/subscribe\temail", PageSendShape{"POST", "127.0.0.1", "/subscribe", Names{"email"}}},
             // Field names come sorted and once each, whatever order the form has them in.
             {"POST\tshop.example\t/pay\tcard,amount,card", PageSendShape{"POST", "shop.example", "/pay", Names{"amount", "card"}}},
             {"POST\ta.example\t/\t", PageSendShape{"POST", "a.example", "/", Names{}}},
             {"PUT\ta.example\t/api\t*", PageSendShape{"PUT", "a.example", "/api", std::nullopt}},
             {"POST\t\t/api\t*", std::nullopt},
             {"\ta.example\t/api\t*", std::nullopt},
             {"POST\ta.example\t/api", std::nullopt},
             {"POST\ta.example\t/api\t*\textra", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(PageSendShape::parse(c.line), c.expected) << c.line;
        if (c.expected) EXPECT_EQ(PageSendShape::parse(c.expected->line()), c.expected) << c.line;
    }
}

TEST(PageSendShape, SaysWhatSetsASendApartFromWhatTheCardShowed) {
    const std::vector<PageSendShape> newsletter = {shape("POST\tnews.example\t/subscribe\temail")};
    struct Case {
        std::string sent;
        std::vector<PageSendShape> shown;
        std::optional<std::string> differs;
    };
    for (const auto& c : std::vector<Case>{
             {"POST\tnews.example\t/subscribe\temail", newsletter, std::nullopt},
             // A field left out (an unchecked box) sends less than the card showed.
             {"POST\tnews.example\t/subscribe\t", newsletter, std::nullopt},
             {"POST\tnews.example\t/pay\tamount,card,email", newsletter,
              "it goes to news.example/pay, where the card showed news.example/subscribe; it has the fields amount, "
              "card, email, where the card showed the field email"},
             {"POST\tnews.example\t/subscribe\tcard,email", newsletter,
              "it has the fields card, email, where the card showed the field email"},
             {"POST\tnews.example\t/subscribe\t*", newsletter,
              "it is a script's send, whose fields are not read, where the card showed a form with the field email"},
             {"PUT\tnews.example\t/subscribe\temail", newsletter,
              "it is a PUT, where the card showed a POST"},
             // The closest of several is the one at the same address.
             {"POST\tnews.example\t/subscribe\tcard,email",
              {shape("POST\tnews.example\t/login\tuser"), shape("POST\tnews.example\t/subscribe\temail")},
              "it has the fields card, email, where the card showed the field email"},
             {"SOCKET\tnews.example\t/live\t*", {shape("SOCKET\tnews.example\t/live\t*")}, std::nullopt},
             {"POST\tnews.example\t/subscribe\temail", {}, "the card showed no send"},
         })
        EXPECT_EQ(PageSendShape::differs(shape(c.sent), c.shown), c.differs) << c.sent;
}

TEST(PageSendShape, TheCardShowsWhatTheProgramRead) {
    EXPECT_EQ(PageSendShape::cardReading({shape("POST\tnews.example\t/subscribe\temail")}, false),
              "The forms on this page, as Morvane reads them: a POST to news.example/subscribe with the field email. "
              "Approving lets only this go.");
    EXPECT_EQ(PageSendShape::cardReading({shape("POST\ta.example\t/api\t*"), shape("SOCKET\ta.example\t/live\t*")}, true),
              "What the page tried to send, as Morvane read it: a POST to a.example/api from a script (its fields are "
              "not read); a message over its WebSocket to a.example/live. Approving lets only this go.");
    EXPECT_NE(PageSendShape::cardReading({}, false).find("no form on this page that posts"), std::string::npos);
}

TEST(PageSendApprovals, AGrantIsForWhatItsCardShowed) {
    const UUID tab = UUID::random();
    PageSendApprovals approvals;
    approvals.approve(tab, "news.example", 0, {"POST\tnews.example\t/subscribe\temail"});
    approvals.approve(tab, "news.example", 2, {"POST\tnews.example\t/subscribe\temail", "POST\tnews.example\t/login\tuser"});
    EXPECT_EQ(approvals.draw(tab, "news.example"), 3);
    EXPECT_EQ(approvals.shows(tab, "news.example"),
              (std::vector<std::string>{"POST\tnews.example\t/subscribe\temail", "POST\tnews.example\t/login\tuser"}));
    EXPECT_TRUE(approvals.shows(tab, "other.example").empty());
    // One whose card showed nothing leaves the sends unbound, as before.
    approvals.approve(tab, "news.example");
    EXPECT_TRUE(approvals.shows(tab, "news.example").empty());
    approvals.lapse();
    EXPECT_TRUE(approvals.shows(tab, "news.example").empty());
}

}  // namespace
}  // namespace morvane
