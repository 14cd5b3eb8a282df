#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/ReferenceDate.h"
#include "MorvaneCore/Foundation/UUID.h"

namespace morvane::MobileAgentChats {

// One entry of a chat list, as the history, the Library and the tablet's lists show it.
struct Summary {
    UUID id;
    std::string title;
    Date updatedAt{};
    std::optional<UUID> profileID;
    std::optional<bool> isTask;

    bool wasTask() const { return isTask.value_or(false); }
    bool operator==(const Summary&) const = default;
};

// "id", "title" and "updatedAt" (an ISO 8601 date) are required; the rest is optional, and
// keys a summary does not know are ignored, so a whole chat file reads as its summary.
void to_json(Json& j, const Summary& summary);
void from_json(const Json& j, Summary& summary);

// The summary a chat file's bytes hold; none for anything that does not read (not JSON,
// a required key missing, a value of the wrong type). Reads only what it needs.
std::optional<Summary> summary(std::string_view bytes);

// What the tablet's agent panel shows for a tab.
struct Shown {
    enum class Kind { chat, fresh };
    Kind kind = Kind::fresh;
    UUID chat;  // for `chat` only

    static Shown showing(UUID chat) { return {Kind::chat, chat}; }
    static Shown fresh() { return {}; }
    bool operator==(const Shown&) const = default;
};

// The tab's bound chat with its profile.
struct TabChat {
    UUID id;
    std::optional<UUID> profile;
};

// Profile matches: two absent profiles are equal, an absent one never equals a present one.
bool belongs(const std::optional<UUID>& chatProfile, const std::optional<UUID>& to);
bool showsRun(const std::optional<UUID>& runProfile, const std::optional<UUID>& in);
bool runMayUse(const std::optional<UUID>& tabProfile, const std::optional<UUID>& runProfile);

// The profile's chats, newest first (a stable sort).
std::vector<Summary> chats(const std::vector<Summary>& all, const std::optional<UUID>& profile);
// The remembered chat when it is one of the profile's, else the profile's newest.
std::optional<UUID> last(const std::optional<UUID>& profile, const std::vector<Summary>& chats, const std::optional<UUID>& remembered);
Shown shown(const std::optional<TabChat>& tabChat, const std::optional<UUID>& profile, bool profileChanged, const std::optional<UUID>& last);
// The chats that go with a removed profile, in list order.
std::vector<UUID> removedWith(UUID profile, const std::vector<Summary>& chats);
// "1 agent chat", "0 agent chats", "2 agent chats".
std::string countLabel(std::int64_t count);

}  // namespace morvane::MobileAgentChats
