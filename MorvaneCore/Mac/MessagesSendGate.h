#pragma once
#include <string>
#include <string_view>

namespace morvane::MessagesSendGate {

// An approved confirmation request to send one message: its action line and its details.
struct Approval {
    std::string action;
    std::string details;
    bool operator==(const Approval&) const = default;
};

// Whether a confirmation request's action names sending a message.
bool isSendRequest(std::string_view action);

}  // namespace morvane::MessagesSendGate
