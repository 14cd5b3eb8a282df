#pragma once
#include <string_view>

namespace morvane::AgentToolNames {

// The tool names the agent loop itself treats specially. The browser tool table may take these
// over; the loop asks only `isUntimed` and `screenshot`.

inline constexpr std::string_view screenshot = "screenshot";

// Tools that wait for the user, so no tool deadline applies.
inline constexpr std::string_view waitForTheUser[] = {"request_action_confirmation", "ask_user", "write_skill"};
// Tools that keep a time limit of their own.
inline constexpr std::string_view ownDeadline[] = {"run_script"};

constexpr bool isUntimed(std::string_view name) {
    for (auto n : waitForTheUser)
        if (n == name) return true;
    for (auto n : ownDeadline)
        if (n == name) return true;
    return false;
}

}  // namespace morvane::AgentToolNames
