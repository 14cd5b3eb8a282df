/*
 * Turns requests from the artifact chrome into agent calls: an ask becomes a queued message, a new
 * artifact a sent message, and a version choice an address for the selected browser tab.
 */
#include "MorvaneMac/UI/Artifact/MacAgentArtifactHost.h"

#include "MorvaneCore/MadeFiles/MobileArtifactBar.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Tabs/MacTab.h"
#include "MorvaneMac/Agent/MacChatRun.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

bool MacAgentArtifactHost::askAboutArtifact(UUID chat, UUID fileID, const ArtifactSelection& selection, const std::string& request) {
    if (Text::trimmingWhitespaceAndNewlines(request).empty()) return false;
    auto index = agent_.madeFiles().files(chat);
    // `file` is a pointer got from `index`, so `index` must stay in scope while it is used.
    const MadeFile* file = index.file(fileID);
    if (!file || file->isRemoved()) return false;
    const bool userEdited = file->current() && file->current()->isYours();
    agent_.startOrQueue(ArtifactAsk::bubble(selection, request), chat, ArtifactAsk::message(file->name, selection, request, userEdited));
    return true;
}

std::optional<std::string> MacAgentArtifactHost::runStatus(UUID chat) {
    const auto& runs = agent_.runs();
    auto it = runs.find(chat);
    // An entry may hold a null run; it counts as no run, like a chat without an entry.
    if (it == runs.end() || !it->second) return std::nullopt;
    return it->second->status.get();
}

void MacAgentArtifactHost::makeFrom(ArtifactKind kind, UUID chat, const std::string& name) {
    // `send` is given no chat here, so the wanted chat must be the displayed one first.
    if (agent_.displayedID() != chat) agent_.open(chat);
    agent_.send(ArtifactShareMenu::makeMessage(kind, name), std::nullopt);
}

void MacAgentArtifactHost::showVersion(UUID chat, UUID fileID, std::optional<std::int64_t> version) {
    auto tab = agent_.browser().selectedTab();
    if (!tab) return;
    // Version 3 goes into the address as int 3; none stays none rather than becoming 0.
    FileTabAddress address{FileTabAddress::Source::made, chat, fileID,
                           version ? std::optional<int>(int(*version)) : std::nullopt};
    agent_.browser().showFileTab(tab->id, address);
}

}  // namespace morvane
