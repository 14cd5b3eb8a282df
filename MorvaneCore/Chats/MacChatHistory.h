#pragma once
#include <string>
#include <vector>

#include "MorvaneCore/Chats/MobileAgentChats.h"
#include "MorvaneCore/Foundation/Calendar.h"

namespace morvane::MacChatHistory {

struct Group {
    std::string title;  // "Today", "Yesterday", "Previous 7 days" or "Older"
    std::vector<MobileAgentChats::Summary> chats;
    bool operator==(const Group&) const = default;
};

// The history menu's groups, in that fixed order and only those with chats; each keeps
// the order it was given. "Previous 7 days" is strictly less than 604,800 seconds back,
// and a future date that is not today falls there too.
std::vector<Group> grouped(const std::vector<MobileAgentChats::Summary>& chats, Date now, const Calendar& calendar);

// One list of the saved and the live chats: a live summary wins over a saved one with the
// same id; newest first, equal dates by the greater id text first.
std::vector<MobileAgentChats::Summary> merged(const std::vector<MobileAgentChats::Summary>& saved,
                                              const std::vector<MobileAgentChats::Summary>& live);

}  // namespace morvane::MacChatHistory
