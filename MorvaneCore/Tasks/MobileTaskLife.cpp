/*
 * Decides how a task closes, when it ages out and where a chat opens, and gives the sidebar
 * planner a copy of the state without task pages.
 */
#include "MorvaneCore/Tasks/MobileTaskLife.h"

#include <unordered_set>

#include "MorvaneCore/Tasks/MobileAgentSidebar.h"

namespace morvane::MobileTaskLife {

Close close(const MobileTasks::State& state) { return state.isBusy() ? Close::askFirst : Close::now; }

bool agesOut(std::chrono::system_clock::time_point lastOpened, const MobileTasks::State& state,
             std::chrono::system_clock::time_point now) {
    using K = MobileTasks::State::Kind;
    // Only tasks that have ended can age out; one in another state stays however old it is.
    if (state.kind != K::done && state.kind != K::stopped && state.kind != K::couldNotGoOn) return false;
    return std::chrono::duration<double>(now - lastOpened).count() > agesAfter;
}

Opens opens(const MobileAgentChats::Summary& summary, bool fromTask) {
    return fromTask || summary.isTask.value_or(false) ? Opens::task : Opens::panel;
}

MobileAgentSidebar::State listedToAgent(const MobileAgentSidebar::State& state) {
    // The ids are collected first because the addresses that identify task pages disappear with
    // the erased items, while children lists and the selected and agent tabs still refer to them
    // by id.
    std::unordered_set<UUID> tasks;
    for (const SidebarItem& item : state.document.items)
        if (const TabData* tab = item.tab(); tab && TaskAddress::isTask(tab->url)) tasks.insert(item.id);
    if (tasks.empty()) return state;
    MobileAgentSidebar::State listed = state;
    auto& items = listed.document.items;
    std::erase_if(items, [&](const SidebarItem& item) { return tasks.contains(item.id); });
    for (SidebarItem& item : items) std::erase_if(item.children, [&](const UUID& id) { return tasks.contains(id); });
    if (listed.selectedTab && tasks.contains(*listed.selectedTab)) listed.selectedTab.reset();
    if (listed.agentTab && tasks.contains(*listed.agentTab)) listed.agentTab.reset();
    return listed;
}

}  // namespace morvane::MobileTaskLife
