#include "MorvaneMac/Agent/MacCursorRouter.h"

#include "MorvaneMac/Agent/MacAgent.h"

namespace morvane {

namespace {
std::vector<std::weak_ptr<MacAgent>>& agents() {
    static std::vector<std::weak_ptr<MacAgent>> all;
    return all;
}
}  // namespace

void MacCursorRouter::registerAgent(const std::shared_ptr<MacAgent>& agent) {
    auto& all = agents();
    std::erase_if(all, [](const std::weak_ptr<MacAgent>& weak) { return weak.expired(); });
    for (const auto& weak : all)
        if (weak.lock() == agent) return;
    all.push_back(agent);
}

std::size_t MacCursorRouter::count() { return agents().size(); }

std::optional<MorvaneCursorHandler::Routed> MacCursorRouter::route(WebKitUserContentManager* manager) {
    for (const auto& weak : agents())
        if (auto agent = weak.lock())
            if (auto routed = agent->cursorModel(manager)) return routed;
    return std::nullopt;
}

}  // namespace morvane
