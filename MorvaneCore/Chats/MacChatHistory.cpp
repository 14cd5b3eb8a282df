/*
 * Prepares the chat history list: one function joins saved and live summaries into a single sorted
 * list, the other splits a list into dated groups. Grouping does not sort, so chats should already
 * be in the order wanted within each group.
 */
#include "MorvaneCore/Chats/MacChatHistory.h"

#include <algorithm>
#include <array>
#include <map>

namespace morvane::MacChatHistory {

std::vector<Group> grouped(const std::vector<MobileAgentChats::Summary>& chats, Date now, const Calendar& calendar) {
    std::array<Group, 4> groups{Group{"Today", {}}, Group{"Yesterday", {}}, Group{"Previous 7 days", {}}, Group{"Older", {}}};
    if (chats.empty()) return {};
    const auto today = calendar.day(now);
    // Yesterday is the calendar's previous day, not the last 86,400 seconds.
    const auto yesterday = calendar.day(calendar.adding(-1, now));
    for (const auto& chat : chats) {
        // The first match wins, so the order matters: a chat from yesterday would pass the
        // seven-day test too. That test counts seconds back from now, not calendar days: 604,799
        // gives index 2, 604,800 gives 3.
        std::size_t at = today.contains(chat.updatedAt)                        ? 0
                         : yesterday.contains(chat.updatedAt)                  ? 1
                         : secondsBetween(chat.updatedAt, now) < 7 * 24 * 3600 ? 2
                                                                               : 3;
        groups[at].chats.push_back(chat);
    }
    std::vector<Group> out;
    for (auto& g : groups)
        if (!g.chats.empty()) out.push_back(std::move(g));
    return out;
}

std::vector<MobileAgentChats::Summary> merged(const std::vector<MobileAgentChats::Summary>& saved,
                                              const std::vector<MobileAgentChats::Summary>& live) {
    std::map<UUID, MobileAgentChats::Summary> byID;
    // Live comes second so that it overwrites saved; within one list the last summary of an id
    // wins.
    for (const auto* list : {&saved, &live})
        for (const auto& s : *list) byID.insert_or_assign(s.id, s);
    // Ids are unique by now, so the comparison below never ties and an unstable sort still gives
    // one fixed order.
    std::vector<MobileAgentChats::Summary> out;
    out.reserve(byID.size());
    for (auto& [_, s] : byID) out.push_back(std::move(s));
    // Upper-case id texts order as the id bytes do.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.updatedAt != b.updatedAt ? a.updatedAt > b.updatedAt : a.id > b.id; });
    return out;
}

}  // namespace morvane::MacChatHistory
