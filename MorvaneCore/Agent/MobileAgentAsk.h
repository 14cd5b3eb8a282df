#pragma once
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"

namespace morvane {

// Where an agent's question to the user shows, and how the sidebar draws attention to it
// once: the tablet edition's front end drives these rules.
namespace MobileAgentAsk {
// The ask card shows only in the displayed chat.
std::optional<UUID> cardChat(std::optional<UUID> displayed, const std::set<UUID>& asking);
bool takesPanel(UUID askOf, std::optional<UUID> displayed);
}  // namespace MobileAgentAsk

struct MobileAgentAskPeek {
    struct Ask {
        UUID chat;
        std::optional<UUID> tab;
        UUID id;
        bool operator==(const Ask&) const = default;
    };
    struct Action {
        enum class Kind { peek, pulse, none };
        Kind kind = Kind::none;
        std::vector<UUID> tabs;
        static Action none() { return {}; }
        bool operator==(const Action&) const = default;
    };
    enum class Motion { slide, fade };
    static constexpr double hold = 3.0;

    std::set<UUID> seen;

    // Each ask draws attention once: new asks of other chats with a tab peek (sidebar hidden)
    // or pulse (sidebar shown) their tabs, each tab once, in first-seen order.
    Action update(const std::vector<Ask>& asks, std::optional<UUID> displayed, bool sidebarShown);
    static std::vector<UUID> joined(const std::vector<UUID>& first, const std::vector<UUID>& second);
    static bool staysOut(std::chrono::steady_clock::time_point since, std::chrono::steady_clock::time_point now, bool pointerOver);
    static Motion motion(bool reduceMotion) { return reduceMotion ? Motion::fade : Motion::slide; }
    // "A needs you", "A and B need you", "A, B and C need you"; an empty title reads "A tab".
    static std::string announcement(std::vector<std::string> titles);
    bool operator==(const MobileAgentAskPeek&) const = default;
};

}  // namespace morvane
