/*
 * Checks the gate between the model and a sent message. An action is recognised as a send, the
 * user is shown a card with recipients and texts, and a later send must be covered by one of the
 * approvals given. The last test covers the scripts that carry a send to Messages, where recipient
 * and text are quoted as AppleScript literals. Recipients are compared in a normal form and texts
 * byte for byte, so loosening either comparison would let through a message the user never saw.
 */
#include <gtest/gtest.h>

#include "MorvaneCore/Messages/MessagesScript.h"
#include "MorvaneCore/Messages/MessagesSendGate.h"

using namespace morvane;
using namespace morvane::MessagesSendGate;

// The action has to name a text or message as a whole word, in any case. "Textual" only contains
// the word, and "Post reply" has the verb but no sign of a text message.
TEST(MessagesSendGateRequests, WhichActionsAreSends) {
    for (const char* yes : {"Send message", "Send iMessage", "Send SMS to Anna", "Reply by text", "Text Anna", "MESSAGE"})
        EXPECT_TRUE(isSendRequest(yes)) << yes;
    for (const char* no : {"Send email", "Post reply", "Textual"})
        EXPECT_FALSE(isSendRequest(no)) << no;
}

// A send is covered only by an approval of that recipient, whole in one normal form, and that
// exact text, paired; the words around them count for nothing.
TEST(MessagesSendGateCover, OnlyThatRecipientWithThatText) {
    // The raw handle serves twice, as the source of the normalised recipient and as the name shown
    // to the user. Only the recipient and the text take part in the comparison.
    const auto to = [](std::string handle, std::string text) {
        return Send{handleRecipient(handle), handle, std::move(text)};
    };
    // The two approvals differ in both recipient and text, so a mixed pair can only pass if the
    // two halves are checked separately.
    const Approval mom{handleRecipient("+1 415 555 0199"), "I love you"};
    const Approval bob{handleRecipient("+1 212 555 0142"), "You are fired"};
    struct Case {
        std::string name;
        std::vector<Approval> approvals;
        Send send;
        // The index of the approval that covers the send, or nullopt when none does.
        std::optional<std::size_t> covering;
    };
    // MessagesHandle::matches would accept +19155550199 for +14155550199, since both end in
    // 155550199. The gate needs the whole normal form, so a missing country code or a dot in an
    // address is enough to refuse. Chats and handles are separate kinds of recipient, even when
    // the chat's guid holds the same number. When two approvals are equal the first index is
    // returned, and an empty text is not covered even by an equal approval.
    for (const auto& c : std::vector<Case>{
             {"that number and that text", {mom}, to("+14155550199", "I love you"), 0},
             {"the number written another way", {mom}, to("+1 (415) 555-0199", "I love you"), 0},
             {"an address in another case", {{handleRecipient("Bo@Example.com"), "ok"}}, to(" bo@example.COM", "ok"), 0},
             {"a chat by its guid", {{chatRecipient("iMessage;+;chat42"), "On my way"}},
              Send{chatRecipient("iMessage;+;chat42"), "the chat Climbing", "On my way"}, 0},

             {"the same last nine digits", {mom}, to("+19155550199", "I love you"), std::nullopt},
             {"the number without its country code", {mom}, to("415 555 0199", "I love you"), std::nullopt},
             {"a longer number ending the same", {mom}, to("+4414155550199", "I love you"), std::nullopt},
             {"a dotted address against a plain one", {{handleRecipient("bo.smith@example.com"), "ok"}},
              to("bosmith@example.com", "ok"), std::nullopt},
             {"the chat's one person alone", {{chatRecipient("iMessage;-;+14155550199"), "I love you"}},
              to("+14155550199", "I love you"), std::nullopt},
             // The model once wrote numbers into texts and order lines; only the recipient counts.
             {"the number inside the approved text", {{handleRecipient("+12125550142"), "Call mom at +1 415 555 0199"}},
              to("+14155550199", "Call mom at +1 415 555 0199"), std::nullopt},
             {"an order number that is the recipient's digits", {{handleRecipient("+12125550142"), "Order 4155550199 shipped"}},
              to("+14155550199", "Order 4155550199 shipped"), std::nullopt},
             // Two pairings approved together keep their pairs.
             {"the first text to the second person", {mom, bob}, to("+12125550142", "I love you"), std::nullopt},
             {"the second text to the first person", {mom, bob}, to("+14155550199", "You are fired"), std::nullopt},
             {"the second pair", {mom, bob}, to("+12125550142", "You are fired"), 1},
             {"the first of two equal approvals", {mom, bob, mom}, to("+14155550199", "I love you"), 0},

             {"another case", {mom}, to("+14155550199", "i love you"), std::nullopt},
             {"more text", {mom}, to("+14155550199", "I love you!"), std::nullopt},
             {"other white space", {mom}, to("+14155550199", "I love  you"), std::nullopt},
             {"a fragment", {mom}, to("+14155550199", "I love"), std::nullopt},
             {"no text", {{handleRecipient("+14155550199"), ""}}, to("+14155550199", ""), std::nullopt},
             {"no approval", {}, to("+14155550199", "I love you"), std::nullopt},
         })
        EXPECT_EQ(approval(c.approvals, c.send), c.covering) << c.name;
}

// The card quotes every text in full, line breaks included, because the approval holds for exactly
// that text. The name shown is the display name, not the normal form used for comparing.
TEST(MessagesSendGateCard, TheUserSeesEachRecipientWithItsExactText) {
    const std::vector<Send> one{{handleRecipient("+14155550199"), "Mom (+1 415 555 0199)", "I love you"}};
    EXPECT_EQ(cardAction(one), "Send message");
    EXPECT_EQ(cardDetails(one), "To Mom (+1 415 555 0199):\n\u201CI love you\u201D");
    // With several sends the title gives their number, and a blank line parts one recipient's
    // block from the next, so each text stays under its own recipient.
    const std::vector<Send> two{one.front(), {handleRecipient("+12125550142"), "Bob (+1 212 555 0142)", "You are\nfired"}};
    EXPECT_EQ(cardAction(two), "Send 2 messages");
    EXPECT_EQ(cardDetails(two),
              "To Mom (+1 415 555 0199):\n\u201CI love you\u201D\n\nTo Bob (+1 212 555 0142):\n\u201CYou are\nfired\u201D");
    // The refusal tells the model how to go on. The action it names is the one cardAction gives
    // for a single send, and one isSendRequest accepts. The text itself ("hi") is not repeated,
    // only the recipient.
    EXPECT_EQ(refusal("Anna Berg (+15551234567)", "hi"),
              "Not sent. Sending a message needs the user's OK first, every time: call request_action_confirmation with "
              "action \"Send message\" and details naming the recipient (Anna Berg (+15551234567)) and quoting the exact "
              "text, then send the same text once they approve.");
}

// A quote or backslash gets a backslash before it, and line breaks leave the quotes to become
// linefeed or return constants. \r\n counts as one break and gives a single linefeed, while a lone
// \r gives return.
TEST(MessagesScriptText, LiteralsEscapeEveryUserValue) {
    EXPECT_EQ(MessagesScript::literal("He said \"hi\"\\"), "\"He said \\\"hi\\\"\\\\\"");
    EXPECT_EQ(MessagesScript::literal("one\ntwo"), "\"one\" & linefeed & \"two\"");
    EXPECT_EQ(MessagesScript::literal("a\r\nb\rc"), "\"a\" & linefeed & \"b\" & return & \"c\"");
    EXPECT_EQ(MessagesScript::literal(""), "\"\"");
    // The chat id is escaped like the text, since a quote in either would end the literal early.
    EXPECT_EQ(MessagesScript::sendToChat("ok \"now\"", "iMessage;+;chat\"42"),
              "tell application \"Messages\"\n"
              "    send \"ok \\\"now\\\"\" to chat id \"iMessage;+;chat\\\"42\"\n"
              "end tell");
    // The handle holds a quote followed by a shell command. With the quote escaped, all of it
    // stays inside the participant's name; without that, AppleScript would read the rest as code
    // to run.
    EXPECT_EQ(MessagesScript::sendToHandle("Line 1\nLine 2", "+1555\" & do shell script \"x"),
              "tell application \"Messages\"\n"
              "    set targetService to 1st account whose service type = iMessage\n"
              "    send \"Line 1\" & linefeed & \"Line 2\" to participant \"+1555\\\" & do shell script \\\"x\" of targetService\n"
              "end tell");
}
