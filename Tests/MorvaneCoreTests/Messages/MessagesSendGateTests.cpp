#include <gtest/gtest.h>

#include "MorvaneCore/Messages/MessagesScript.h"
#include "MorvaneCore/Messages/MessagesSendGate.h"

using namespace morvane;
using namespace morvane::MessagesSendGate;

namespace {
const Recipient anna{std::nullopt, {{"+15551234567", {"Anna Berg"}}}};
const Recipient toby{std::nullopt, {{"+15559990000", {"Toby"}}}};
const Recipient bo{std::nullopt, {{"bo@example.com", {}}}};
const Recipient climbing{"Climbing", {{"+15551234567", {"Anna Berg"}}, {"+15557654321", {}}}};
const Recipient unnamedGroup{std::nullopt, {{"+15551234567", {"Anna Berg"}}, {"+15557654321", {}}}};
const Recipient shortCode{std::nullopt, {{"123456", {}}}};
}  // namespace

TEST(MessagesSendGateRequests, WhichActionsAreSends) {
    for (const char* yes : {"Send message", "Send iMessage", "Send SMS to Anna", "Reply by text", "Text Anna", "MESSAGE"})
        EXPECT_TRUE(isSendRequest(yes)) << yes;
    for (const char* no : {"Send email", "Post reply", "Textual"})
        EXPECT_FALSE(isSendRequest(no)) << no;
}

TEST(MessagesSendGateReading, OutermostQuotesWithWhiteSpaceCollapsed) {
    const Reading reading = read({"Send message", "To Anna (\u201cMom\u201d):\n  \u201cI said \u201cyes\u201d,\n twice\u201d and \"He's \"fine\" now\""});
    std::vector<std::string> quoted;
    for (const auto& q : reading.quotes) quoted.push_back(q.text);
    EXPECT_EQ(quoted, (std::vector<std::string>{"Mom", "I said \"yes\", twice", "He's \"fine\" now"}));
    EXPECT_EQ(collapsed("  See\n you\t \u201cat\u201d 6\u2019s \u2018x "), "See you \"at\" 6's \u2018x");
}

// The user approved exactly one recipient and one text; each near miss is refused.
TEST(MessagesSendGateCover, OnlyThatRecipientAndThatText) {
    const Approval approval{"Send message", "To Anna Berg (+1 555 123 4567): \u201cSee you at 6\u201d"};
    struct Case { std::string name; Approval approval; Recipient recipient; std::string text; bool covers; };
    for (const auto& c : std::vector<Case>{
             {"exact", approval, anna, "See you at 6", true},
             {"white space collapsed", approval, anna, " See  you\nat 6 ", true},
             {"plain quotes on one line",
              {"Send message", "to Anna Berg:\n\u201cShe said \u201chi\u201d\n and left\u201d"}, anna, "She said \"hi\" and left", true},
             {"by number only", {"Send message", "To +1 (555) 123-4567: \"See you at 6\""}, anna, "See you at 6", true},
             {"number without country code", {"Send message", "To 555 123 4567: \"See you at 6\""}, anna, "See you at 6", true},
             {"address in other case", {"Send message", "To BO@Example.com: \"ok\"."}, bo, "ok", true},
             {"group by its name", {"Send message", "To the Climbing chat: \"On my way\""}, climbing, "On my way", true},
             {"group by every person", {"Send message", "To Anna Berg and 555 765 4321: \"On my way\""}, unnamedGroup, "On my way", true},
             {"short code as a word", {"Send SMS", "To 123456: \"STOP\""}, shortCode, "STOP", true},

             {"a fragment of the text", approval, anna, "See you", false},
             {"another case", approval, anna, "see you at 6", false},
             {"more text", approval, anna, "See you at 6!", false},
             {"empty text", approval, anna, "  \n", false},
             {"a quoted piece inside the text", {"Send message", "To Anna Berg: \"He said \"hi\" twice\""}, anna, "hi", false},
             {"text not quoted", {"Send message", "To Anna Berg: See you at 6"}, anna, "See you at 6", false},
             {"another person", approval, toby, "See you at 6", false},
             {"a name that is part of a word", {"Send message", "To Annabel: \"hi\""}, Recipient{std::nullopt, {{"+15550001111", {"Anna"}}}}, "hi", false},
             {"one letter of a word", approval, Recipient{std::nullopt, {{"+15550001111", {"e"}}}}, "See you at 6", false},
             {"part of a name", {"Send message", "To Anna: \"See you at 6\""}, anna, "See you at 6", false},
             {"number only inside the text", {"Send message", "Text \"Call +1 555 123 4567\""}, anna, "Call +1 555 123 4567", false},
             {"name only inside the text", {"Send message", "To Toby: \"Tell Anna Berg hi\""}, anna, "Tell Anna Berg hi", false},
             {"digits spread over the approval", {"Send message", "To 5 people: \"55 123 4567\" (1 5)"}, anna, "55 123 4567", false},
             {"other number, same start", {"Send message", "To +1 555 123 4568: \"ok\""}, anna, "ok", false},
             {"address inside a longer one", {"Send message", "To xbo@example.com: \"ok\""}, bo, "ok", false},
             {"address as a prefix", {"Send message", "To bo@example.community: \"ok\""}, bo, "ok", false},
             {"one person of a group without a name", {"Send message", "To Anna Berg: \"On my way\""}, unnamedGroup, "On my way", false},
             {"group named by one person only", {"Send message", "To Anna Berg: \"On my way\""}, climbing, "On my way", false},
             {"six digits never by the digit rule", {"Send SMS", "To 12 34 56: \"STOP\""}, shortCode, "STOP", false},
             {"no recipient at all", approval, Recipient{}, "See you at 6", false},
         })
        EXPECT_EQ(covers(c.approval, c.recipient, c.text), c.covers) << c.name;
}

TEST(MessagesSendGateCover, FirstCoveringApprovalInOrder) {
    const Approval other{"Send message", "To Toby: \"hi\""};
    const Approval first{"Send message", "To Anna Berg: \"hi\""};
    const std::vector<Approval> approvals{other, first, first};
    EXPECT_EQ(approval(approvals, anna, "hi"), 1u);
    EXPECT_EQ(approval(approvals, toby, "hi"), 0u);
    EXPECT_EQ(approval(approvals, anna, "bye"), std::nullopt);
    EXPECT_EQ(approval({}, anna, "hi"), std::nullopt);
    EXPECT_EQ(refusal("Anna Berg (+15551234567)", "hi"),
              "Not sent. Sending a message needs the user's OK first, every time: call request_action_confirmation with "
              "action \"Send message\" and details naming the recipient (Anna Berg (+15551234567)) and quoting the exact "
              "text, then send the same text once they approve.");
}

TEST(MessagesScriptText, LiteralsEscapeEveryUserValue) {
    EXPECT_EQ(MessagesScript::literal("He said \"hi\"\\"), "\"He said \\\"hi\\\"\\\\\"");
    EXPECT_EQ(MessagesScript::literal("one\ntwo"), "\"one\" & linefeed & \"two\"");
    EXPECT_EQ(MessagesScript::literal("a\r\nb\rc"), "\"a\" & linefeed & \"b\" & return & \"c\"");
    EXPECT_EQ(MessagesScript::literal(""), "\"\"");
    EXPECT_EQ(MessagesScript::sendToChat("ok \"now\"", "iMessage;+;chat\"42"),
              "tell application \"Messages\"\n"
              "    send \"ok \\\"now\\\"\" to chat id \"iMessage;+;chat\\\"42\"\n"
              "end tell");
    EXPECT_EQ(MessagesScript::sendToHandle("Line 1\nLine 2", "+1555\" & do shell script \"x"),
              "tell application \"Messages\"\n"
              "    set targetService to 1st account whose service type = iMessage\n"
              "    send \"Line 1\" & linefeed & \"Line 2\" to participant \"+1555\\\" & do shell script \\\"x\" of targetService\n"
              "end tell");
}
