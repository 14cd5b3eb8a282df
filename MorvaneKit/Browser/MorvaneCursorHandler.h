#pragma once
#include <functional>
#include <memory>

#include <webkit/webkit.h>

#include "MorvaneKit/Agent/MorvaneCursorModel.h"

namespace morvane {

// Receives the agent script's cursor messages ("morvaneCursor", agent world only), lets the
// cursor they belong to animate them and only then answers true, so the page's actions wait
// for the visible cursor. Every message is answered exactly once, also when no cursor takes it.
namespace MorvaneCursorHandler {

inline constexpr const char* messageName = "morvaneCursor";

struct Routed {
    std::shared_ptr<MorvaneCursorModel> model;
    WebKitWebView* view = nullptr;  // the page the message came from
};
// Finds the cursor of a page made with the manager. WebKit does not say which of the
// manager's views sent a message, so the route decides among them.
using Route = std::function<std::optional<Routed>(WebKitUserContentManager*)>;

// Once per manager; later calls change nothing.
void install(WebKitUserContentManager* manager, const char* world, Route route);
bool isInstalled(WebKitUserContentManager* manager);

}  // namespace MorvaneCursorHandler

}  // namespace morvane
