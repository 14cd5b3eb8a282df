#include "MorvaneMac/App/MacWindowState.h"

#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

void MacWindowState::setSidebarNarrow(bool v) {
    if (!v) assign(sidebarOver_, false);
    assign(sidebarNarrow_, v);
}

void MacWindowState::revealSidebar() {
    if (sidebarNarrow()) assign(sidebarOver_, true);
    else setShowSidebar(true);
}

void MacWindowState::toggleSidebar() {
    if (sidebarNarrow()) assign(sidebarOver_, !sidebarOver());
    else setShowSidebar(!showSidebar());
}

void MacWindowState::openChat(UUID chat, MacAgent& agent) {
    agent.open(chat);
    agent.browser().library().setVisible(false);
    setShowAgent(true);
}

void MacWindowState::openRun(const MacChatRun& run, MacAgent& agent) {
    if (auto tab = agent.libraryTab(run)) {
        agent.browser().select(tab->id);
        agent.setShownTab(tab->id);
    }
    agent.open(run.chat);
    agent.browser().library().setVisible(false);
    setShowAgent(true);
}

}  // namespace morvane
