#pragma once
#include <functional>
#include <vector>

#include <gtkmm.h>

#include "MorvaneKit/Local/LocalAgentCLI.h"

namespace morvane {

class MacAgentSettings;

// What the panel shows in place of the chat while the agent has no key and no local agent:
// what it can run on, a way to the key settings and the provider's key page, and one button
// for each local coding agent installed here.
class MorvaneConnectPrompt : public Gtk::Box {
public:
    MorvaneConnectPrompt(MacAgentSettings& settings, std::function<void()> openSettings);
    // The installed local agents, in their fixed order.
    static std::vector<LocalAgentCLI> clis(const MacAgentSettings& settings);
};

}  // namespace morvane
