#include "MorvaneCore/Mac/MessagesSendGate.h"

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::MessagesSendGate {

bool isSendRequest(std::string_view action) {
    const std::string lower = Text::lowercased(action);
    for (std::string_view word : {"message", "imessage", "sms", "text "})
        if (lower.find(word) != std::string::npos) return true;
    return lower.ends_with("text");
}

}  // namespace morvane::MessagesSendGate
