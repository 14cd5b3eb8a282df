#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::MessagesSendGate {

// An approved confirmation request to send one message: its action line and its details.
struct Approval {
    std::string action;
    std::string details;
    bool operator==(const Approval&) const = default;
};

// One person a send goes to: the handle it resolved to, and the contact names the contacts
// store gives for it. Never the model's own words for them.
struct Party {
    std::string handle;
    std::vector<std::string> names;
    bool operator==(const Party&) const = default;
};

// Who a send goes to: a chat's display name when it has one, and its people.
struct Recipient {
    std::optional<std::string> groupName;
    std::vector<Party> parties;
    bool operator==(const Recipient&) const = default;
};

// Whether a confirmation request's action names sending a message.
bool isSendRequest(std::string_view action);

// Runs of white space become one space, the ends go; typographic double quotes and the right
// single quote become plain ones.
std::string collapsed(std::string_view text);

// An approval read apart: its action and details with white space collapsed (quotes as written),
// and the texts it quotes, outermost quotes only, each with its quote marks' byte range.
struct Reading {
    struct Quote {
        std::size_t begin = 0, end = 0;
        std::string text;
        bool operator==(const Quote&) const = default;
    };
    std::string haystack;
    std::vector<Quote> quotes;
};
Reading read(const Approval& approval);

// The approval covers the send when one text it quotes is exactly the message (after
// collapsing), and its words outside that quote name the recipient: the chat's name, or every
// person by a handle (a number by its last nine digits, an address whole) or a whole contact name.
bool covers(const Approval& approval, const Recipient& recipient, std::string_view text);
// The first approval that covers the send.
std::optional<std::size_t> approval(const std::vector<Approval>& approvals, const Recipient& recipient,
                                    std::string_view text);
// What the model is told when no approval covers a send.
std::string refusal(std::string_view recipient, std::string_view text);

}  // namespace morvane::MessagesSendGate
