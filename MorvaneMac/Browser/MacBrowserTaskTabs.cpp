#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneCore/Tasks/MobileTasks.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

UUID MacBrowser::openTask(UUID chat, const std::string& title, bool selectIt) {
    UUID id = tabs_->modify([&](MacTabs& list) { return list.openTask(chat, title, selectIt, UUID::random()); });
    tabsChanged();
    scheduleSave();
    return id;
}

void MacBrowser::renameTask(UUID chat, const std::string& title) {
    MacTabs renamed = tabs_->peek();
    renamed.renameTask(chat, title);
    if (!assignTabs(renamed)) return;
    tabsChanged();
    scheduleSave();
}

std::optional<TaskAddress> MacBrowser::selectedTask() const { return tabs_->get().selectedTask(); }

bool MacBrowser::closeAsksFirst(UUID id) {
    if (taskCloseConfirmed_ == id) {
        taskCloseConfirmed_.reset();
        return false;
    }
    auto tab = tabs_->get().tab(id);
    if (!tab) return false;
    auto task = TaskAddress::fromURL(tab->url);
    if (!task || !taskState) return false;
    if (!taskState(task->chat).isBusy()) return false;
    setTaskCloseAsked(id);
    return true;
}

void MacBrowser::stopAndCloseTask() {
    if (!taskCloseAsked_.peek()) return;
    UUID id = *taskCloseAsked_.peek();
    setTaskCloseAsked(std::nullopt);
    taskCloseConfirmed_ = id;
    close(id);
}

}  // namespace morvane
