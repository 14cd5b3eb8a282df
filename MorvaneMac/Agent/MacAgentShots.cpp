// The agent controller's screenshot side: where a step's picture lies, how it shows, and the
// state of the full-window viewer.
#include <algorithm>
#include <filesystem>

#include "MorvaneCore/Chats/MacTranscriptRules.h"
#include "MorvaneCore/Tabs/MacTabs.h"
#include "MorvaneMac/Agent/MacAgent.h"
#include "MorvaneMac/Browser/MacBrowser.h"

namespace morvane {

std::optional<std::filesystem::path> MacAgent::shotURL(const Step& step, UUID chat) const {
    if (!step.shot || !step.shot->file) return std::nullopt;
    return chats_.shotPath(chat, *step.shot->file);
}

MobileAgentShots::Case MacAgent::shotCase(const Step& step, UUID chat) const {
    bool exists = false;
    if (auto url = shotURL(step, chat)) {
        exists = shotFilesFound_.contains(*url);
        if (!exists && step.phase == Step::Phase::done) {
            std::error_code error;
            exists = std::filesystem::is_regular_file(*url, error);
            if (exists) shotFilesFound_.insert(*url);
        }
    }
    return step.shotCase(exists);
}

bool MacAgent::shotTabIsOpen(std::optional<UUID> tab) const { return tab && browser().tabs().tab(*tab).has_value(); }

std::string MacAgent::shotAccessibility(const Step& step) {
    const auto host = step.shot ? step.shot->host : std::nullopt;
    const auto title = step.shot ? step.shot->pageTitle : std::nullopt;
    return MobileAgentShots::accessibilityName(host, title) + " " + std::string(MobileAgentShots::viewHint(MobileAgentShots::Pointer::click));
}

void MacAgent::openShot(const Step& step, const Turn& turn, UUID chat, MacShotViewer::Rect from) {
    const auto tools = turn.toolSteps();
    std::vector<MobileAgentShots::Step> steps;
    std::vector<UUID> ids;
    for (const Step& s : tools) {
        steps.push_back({s.id, s.isShot(), s.isShot() ? std::optional(shotCase(s, chat)) : std::nullopt});
        ids.push_back(s.id);
    }
    MacShotViewerState state;
    std::vector<UUID> shown;
    for (UUID id : MobileAgentShots::viewerOrder(steps)) {
        auto found = std::find_if(tools.begin(), tools.end(), [&](const Step& s) { return s.id == id; });
        if (found == tools.end() || !found->shot) continue;
        auto url = shotURL(*found, chat);
        if (!url) continue;
        const auto& shot = *found->shot;
        state.shots.push_back({id, *url, shot.pixelSize(), MobileAgentShots::viewerTitle(found->title, MobileAgentShots::stepLabel(id, ids)),
                               MobileAgentShots::viewerDetail(shot.host, shot.pageTitle, MacTranscriptRules::shortTime(found->startedAt)),
                               MobileAgentShots::accessibilityName(shot.host, shot.pageTitle), shot.tab});
        shown.push_back(id);
    }
    auto pager = MobileAgentShots::Pager::opening(std::move(shown), step.id);
    if (!pager) return;
    state.pager = std::move(*pager);
    state.origin = from;
    shotViewer_ = std::move(state);
}

void MacAgent::pageShot(bool forward) {
    auto state = shotViewer_.peek();
    if (!state || state->closing) return;
    if (!(forward ? state->pager.next() : state->pager.previous())) return;
    shotViewer_ = std::move(state);
}

void MacAgent::closeShot() {
    auto state = shotViewer_.peek();
    if (!state || state->closing) return;
    state->closing = true;
    shotViewer_ = std::move(state);
}

void MacAgent::finishCloseShot(UUID viewer) {
    if (shotViewer_.peek() && shotViewer_.peek()->id == viewer) shotViewer_ = std::nullopt;
}

}  // namespace morvane
