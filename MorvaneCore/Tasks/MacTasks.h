#pragma once
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MorvaneCore/Agent/MacAgentRuns.h"
#include "MorvaneCore/Chats/MacChatFile.h"
#include "MorvaneCore/Chats/MacChatTurn.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneCore/MadeFiles/MobileMadeFiles.h"
#include "MorvaneCore/Shortcuts/MobileShortcuts.h"
#include "MorvaneCore/Tasks/MobileTaskRail.h"
#include "MorvaneCore/Tasks/MobileTasks.h"

namespace morvane {

// The window's task rules over tab ids, agent runs and chat turns.
namespace MacTasks {
enum class NewChat { newTask, newChatBeside };
inline constexpr std::array<MobileShortcuts::Action, 3> menuActions{MobileShortcuts::Action::newTask, MobileShortcuts::Action::newChat,
                                                                    MobileShortcuts::Action::moveChat};

struct SidebarSplit {
    std::vector<MacAgentRuns::Row> tasks;
    std::vector<MacAgentRuns::Row> today;
    bool operator==(const SidebarSplit&) const = default;
};
// Every row of the list goes to one side: a group's row by its home tab.
SidebarSplit sidebar(const std::vector<UUID>& list, const MacAgentRuns& runs, const std::function<bool(UUID)>& isTask);
std::optional<UUID> groupRun(UUID home, const MacAgentRuns& runs);
inline NewChat newChat(bool selectedIsTask) { return selectedIsTask ? NewChat::newTask : NewChat::newChatBeside; }
// None for no turn and for one still marked running.
std::optional<MobileTasks::Ended> ended(const MacChatOutcome* last);
std::optional<std::string> failure(const MacChatOutcome* last);
std::vector<UUID> behind(const std::vector<UUID>& list, const std::set<UUID>& railHosted);
// The files the user sent (each id once, as first sent) with the chat's made and downloaded files.
std::vector<MobileTaskRail::File> files(const std::vector<std::vector<MacChatFile>>& sent, const MobileMadeFiles* made);
}  // namespace MacTasks

}  // namespace morvane
