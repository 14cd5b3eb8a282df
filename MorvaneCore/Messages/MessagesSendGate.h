#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::MessagesSendGate {

// One message the send action would hand to Messages, as the executor resolved it: the
// recipient in one normal form, the words the user is shown for it (the handles included), and
// the exact text.
struct Send {
    std::string recipient;
    std::string shown;
    std::string text;
    bool operator==(const Send&) const = default;
};

// A send the user approved: that recipient and that exact text, paired.
struct Approval {
    std::string recipient;
    std::string text;
    bool operator==(const Approval&) const = default;
};

// The normal forms of a recipient: a handle lower-cased without the spaces, dashes, dots and
// brackets numbers are written with (an address keeps them); a chat by its guid.
std::string handleRecipient(std::string_view handle);
std::string chatRecipient(std::string_view guid);

// Whether a confirmation request's action names sending a message.
bool isSendRequest(std::string_view action);

// The approval covers the send when it names the same recipient, whole, and the same text, byte
// for byte.
bool covers(const Approval& approval, const Send& send);
// The first approval that covers the send.
std::optional<std::size_t> approval(const std::vector<Approval>& approvals, const Send& send);

// The card the user approves, written from the sends waiting for an OK, never from the model's
// words: "Send message" (or "Send 2 messages"), and each recipient with the quoted text.
std::string cardAction(const std::vector<Send>& sends);
std::string cardDetails(const std::vector<Send>& sends);

// What the model is told when no approval covers a send.
std::string refusal(std::string_view recipient, std::string_view text);
// What the model is told when it asks to send before any send waits for an OK.
inline constexpr std::string_view askAfterSending =
    "Nothing to approve yet: call messages send with the recipient and the exact text first. Morvane then shows "
    "the user that message as it would go out, and you ask for their OK with request_action_confirmation.";

}  // namespace morvane::MessagesSendGate
