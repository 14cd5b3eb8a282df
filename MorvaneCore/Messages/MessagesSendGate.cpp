/*
 * Matches outgoing messages against what the user approved, and words the confirmation card and
 * the refusal. A match is plain string equality, so the recipients in a Send and in an Approval
 * must both come from the normalising functions here. Nothing is stored: the caller holds the
 * approvals and the waiting sends.
 */
#include "MorvaneCore/Messages/MessagesSendGate.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MessagesSendGate {

std::string handleRecipient(std::string_view handle) {
    const std::string lower = Text::lowercased(Text::trimmingWhitespaceAndNewlines(handle));
    // An address returns early because its dots and dashes are part of it. A number goes on to the
    // loop, where "(555) 010" becomes "handle:555010".
    if (lower.find('@') != std::string::npos) return "handle:" + lower;
    // Only the marks a number is written with go; every digit, sign and letter stays.
    std::string out = "handle:";
    for (char c : lower)
        if (std::string_view(" \t-().").find(c) == std::string_view::npos) out += c;
    return out;
}

// The guid keeps its case and punctuation, and the prefix stops a chat from ever equalling a
// handle.
std::string chatRecipient(std::string_view guid) { return "chat:" + std::string(guid); }

bool isSendRequest(std::string_view action) {
    const std::string lower = Text::lowercased(action);
    for (std::string_view word : {"message", "imessage", "sms", "text "})
        if (lower.find(word) != std::string::npos) return true;
    // The list holds "text " with its space, so an action that ends in the word, such as "Send
    // text", is caught here.
    return lower.ends_with("text");
}

bool covers(const Approval& approval, const Send& send) {
    // Empty text is never covered, even by an approval whose text is empty too.
    return !send.text.empty() && approval.recipient == send.recipient && approval.text == send.text;
}

std::optional<std::size_t> approval(const std::vector<Approval>& approvals, const Send& send) {
    for (std::size_t i = 0; i < approvals.size(); ++i)
        if (covers(approvals[i], send)) return i;
    return std::nullopt;
}

std::string cardAction(const std::vector<Send>& sends) {
    return sends.size() == 1 ? "Send message" : "Send " + std::to_string(sends.size()) + " messages";
}

std::string cardDetails(const std::vector<Send>& sends) {
    std::string out;
    for (const auto& send : sends) {
        if (!out.empty()) out += "\n\n";
        out += "To " + send.shown + ":\n\u201C" + send.text + "\u201D";
    }
    return out;
}

std::string refusal(std::string_view recipient, std::string_view) {
    return "Not sent. Sending a message needs the user's OK first, every time: call request_action_confirmation with "
           "action \"Send message\" and details naming the recipient (" +
           std::string(recipient) + ") and quoting the exact text, then send the same text once they approve.";
}

}  // namespace morvane::MessagesSendGate
