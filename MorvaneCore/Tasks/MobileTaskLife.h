#pragma once
#include <chrono>
#include <string_view>

#include "MorvaneCore/Chats/MobileAgentChats.h"
#include "MorvaneCore/Tasks/MobileTasks.h"
#include "MorvaneCore/Tasks/TaskAddress.h"

namespace morvane {

namespace MobileAgentSidebar {
struct State;
}

// What a task page is as a tab: no web page, never the agent's page, asked before it closes
// while its task works, aged out once finished and long unopened.
namespace MobileTaskLife {
enum class Switch { selection, workingTab };
enum class Close { now, askFirst };
enum class Opens { task, panel };

namespace CloseAsk {
inline constexpr std::string_view title = "Stop this task?";
inline constexpr std::string_view message = "It is still working. Its pages close with it.";
inline constexpr std::string_view stop = "Stop and Close";
inline constexpr std::string_view cancel = "Cancel";
}  // namespace CloseAsk

inline constexpr double agesAfter = 43200;

inline bool offeredToAgent(std::string_view url) { return !TaskAddress::isTask(url); }
inline bool selects(bool homeIsTask, bool wouldSelect) { return wouldSelect && !homeIsTask; }
inline Switch tabsSwitch(bool homeIsTask) { return homeIsTask ? Switch::workingTab : Switch::selection; }
Close close(const MobileTasks::State& state);
// Only a finished task ages out, and only after strictly more than twelve hours.
bool agesOut(std::chrono::system_clock::time_point lastOpened, const MobileTasks::State& state,
             std::chrono::system_clock::time_point now);
Opens opens(const MobileAgentChats::Summary& summary, bool fromTask);
// The sidebar as the agent's sidebar tool sees it: every task page taken out of the items, of
// every child list and of the selected and agent tabs; nothing else changes.
MobileAgentSidebar::State listedToAgent(const MobileAgentSidebar::State& state);
}  // namespace MobileTaskLife

}  // namespace morvane
