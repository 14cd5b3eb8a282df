// The agent controller's screenshot side: where a step's picture lies, how it shows, and the
// state of the full-window viewer.
#include <filesystem>

#include "MorvaneCore/Chats/MacTranscriptRules.h"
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

namespace {

std::vector<std::string> hostAndTitle(const MacAgent::Step& step) {
    std::vector<std::string> parts;
    if (step.shot && step.shot->host && !step.shot->host->empty()) parts.push_back(MobileAgentShots::displayHost(*step.shot->host));
    if (step.shot && step.shot->pageTitle && !step.shot->pageTitle->empty()) parts.push_back(*step.shot->pageTitle);
    return parts;
}

std::string joined(const std::vector<std::string>& parts, std::string_view by) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(by) : "") + parts[i];
    return out;
}

std::string describedShot(const MacAgent::Step& step) {
    const auto parts = hostAndTitle(step);
    return parts.empty() ? "Screenshot" : "Screenshot of " + joined(parts, ", ");
}

}  // namespace

std::string MacAgent::shotAccessibility(const Step& step) { return describedShot(step) + ". Click to view."; }

void MacAgent::openShot(const Step& step, const Turn& turn, UUID chat, MacShotViewer::Rect from) {
    const auto tools = turn.toolSteps();
    MacShotViewerState state;
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const Step& s = tools[i];
        if (!s.isShot() || shotCase(s, chat) != MobileAgentShots::Case::shown) continue;
        auto parts = hostAndTitle(s);
        parts.push_back(MacTranscriptRules::shortTime(s.startedAt));
        std::erase_if(parts, [](const std::string& p) { return p.empty(); });
        state.shots.push_back({s.id, *shotURL(s, chat), s.shot->pixelSize(),
                               s.title + " \u00B7 step " + std::to_string(i + 1) + " of " + std::to_string(tools.size()),
                               joined(parts, " \u00B7 "), describedShot(s) + ".", s.shot->tab});
        state.pager.shots.push_back(s.id);
        if (s.id == step.id) state.pager.index = static_cast<std::int64_t>(state.pager.shots.size()) - 1;
    }
    if (std::find(state.pager.shots.begin(), state.pager.shots.end(), step.id) == state.pager.shots.end()) return;
    state.origin = from;
    shotViewer_ = std::move(state);
}

void MacAgent::pageShot(bool forward) {
    auto state = shotViewer_.peek();
    if (!state || state->closing) return;
    if (forward && state->pager.hasNext())
        ++state->pager.index;
    else if (!forward && state->pager.index > 0)
        --state->pager.index;
    else
        return;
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
