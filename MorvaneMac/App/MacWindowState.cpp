#include "MorvaneMac/App/MacWindowState.h"

#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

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
