/*
 * Translates the desktop's chat runs, outcomes and files into the shapes the task views use. The
 * functions hold no state: each works from the lists and runs it is given, and a missing outcome,
 * group or made-files source gives an empty or reduced result, not an error.
 */
#include "MorvaneCore/Tasks/MacTasks.h"

#include <algorithm>

#include "MorvaneCore/Attachments/AttachmentFormat.h"

namespace morvane::MacTasks {

// Each row lands in exactly one half, and both halves keep the order of runs.rows.
SidebarSplit sidebar(const std::vector<UUID>& list, const MacAgentRuns& runs, const std::function<bool(UUID)>& isTask) {
    SidebarSplit split;
    for (const auto& row : runs.rows(list)) (isTask(row.tab) ? split.tasks : split.today).push_back(row);
    return split;
}

std::optional<UUID> groupRun(UUID home, const MacAgentRuns& runs) {
    auto groups = runs.groupsByHome();
    auto it = groups.find(home);
    if (it == groups.end()) return std::nullopt;
    return it->second.chat;
}

// No outcome and a chat still running both give nothing, so an empty result does not tell the two
// apart.
std::optional<MobileTasks::Ended> ended(const MacChatOutcome* last) {
    if (!last) return std::nullopt;
    switch (last->kind) {
    case MacChatOutcome::Kind::running: return std::nullopt;
    case MacChatOutcome::Kind::done: return MobileTasks::Ended::done;
    case MacChatOutcome::Kind::stopped: return MobileTasks::Ended::stopped;
    case MacChatOutcome::Kind::failed: return MobileTasks::Ended::failed;
    }
    return std::nullopt;
}

std::optional<std::string> failure(const MacChatOutcome* last) {
    if (!last || last->kind != MacChatOutcome::Kind::failed) return std::nullopt;
    return last->message;
}

std::vector<UUID> behind(const std::vector<UUID>& list, const std::set<UUID>& railHosted) {
    std::vector<UUID> out;
    std::ranges::copy_if(list, std::back_inserter(out), [&](UUID id) { return !railHosted.contains(id); });
    return out;
}

std::vector<MobileTaskRail::File> files(const std::vector<std::vector<MacChatFile>>& sent, const MobileMadeFiles* made) {
    std::vector<AttachedFileRef> attached;
    // Shared by all turns, so a file sent twice under one id is listed once, with the name from
    // its first appearance.
    std::set<UUID> seen;
    for (const auto& turn : sent)
        for (const auto& file : turn)
            // The chat file's stored format is not trusted: the name decides.
            if (seen.insert(file.id).second) attached.emplace_back(file.id, file.name, classifyAttachment(file.name), true);
    MadeFilesPage page;
    // With a made-files source the page is built from the attachments; without one it carries only
    // those.
    if (made) page = made->page(attached);
    else page.attached = std::move(attached);
    return MobileTaskRail::files(page);
}

}  // namespace morvane::MacTasks
