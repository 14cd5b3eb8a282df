#pragma once
#include <memory>
#include <vector>

#include "MorvaneKit/Browser/MorvaneCursorHandler.h"

namespace morvane {

class MacAgent;

// The agents whose cursors receive page messages, asked in the order they registered.
namespace MacCursorRouter {

// Drops agents that are gone, then adds this one unless it is there already.
void registerAgent(const std::shared_ptr<MacAgent>& agent);
std::size_t count();
// The first registered agent's cursor for a page made with the manager.
std::optional<MorvaneCursorHandler::Routed> route(WebKitUserContentManager* manager);

}  // namespace MacCursorRouter

}  // namespace morvane
