#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <webkit/webkit.h>

namespace morvane {

// The application's own page machinery: the script world it runs in, and the pieces installed
// into every page's user content manager.
namespace MacPageScript {

// The script world "morvane", shared by every page: the agent bridge, the cursor handler and
// the tools run here, out of reach of the pages' own scripts.
inline constexpr const char* world = "morvane";

// Installs scripts and message handlers into a content manager, given the world to use.
using Installer = std::function<void(WebKitUserContentManager* manager, const char* world)>;

// Adds a piece of machinery under a name; pieces are installed in the order they were added.
// Adding a name twice replaces the earlier piece. Call at start-up, before pages are made.
void addInstaller(std::string name, Installer installer);
void removeInstaller(std::string_view name);

// Installs every piece into the manager, each at most once per manager: a pop-up that shares
// its opener's manager gets nothing twice. Also runs pieces added since the manager's last call.
void install(WebKitUserContentManager* manager);

// Whether the named piece is installed in the manager (so installers can also check themselves).
bool isInstalled(WebKitUserContentManager* manager, std::string_view name);

}  // namespace MacPageScript

}  // namespace morvane
