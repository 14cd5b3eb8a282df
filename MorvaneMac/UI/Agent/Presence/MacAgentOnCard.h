#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <gtkmm.h>

#include "MorvaneCore/Foundation/Observation.h"
#include "MorvaneMac/UI/PadLook/PadAgentComet.h"

namespace morvane {

class MacAgent;
class MacAgentPill;
class MacBrowser;
class MacChatRun;

// What the page card carries of the agent run on the shown tab: the outline in the run's
// glow state and, while the agent panel is closed and the tab is not a task page, the agent
// pill. Both lie over the card; the outline takes no pointer input.
class MacAgentOnCard : public PadAgentComet {
public:
    MacAgentOnCard(std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent, std::function<bool()> panelOpen);
    ~MacAgentOnCard() override;
    // Puts the outline and the pill over an overlay (the page card).
    void install(Gtk::Overlay& card);
    // Looks again at the run, the glow and the panel.
    void sync();
    // The pill of the run on the shown tab, coming or in place; and the pills on their way out.
    MacAgentPill* pill() const { return pill_; }
    const std::vector<MacAgentPill*>& leaving() const { return leaving_; }

private:
    void place(const std::shared_ptr<MacAgent>& agent, const std::shared_ptr<MacChatRun>& run, double from);
    void remove(MacAgentPill* pill);
    std::weak_ptr<MacBrowser> browser_;
    std::weak_ptr<MacAgent> agent_;
    std::function<bool()> panelOpen_;
    Gtk::Overlay* card_ = nullptr;
    MacAgentPill* pill_ = nullptr;
    std::vector<MacAgentPill*> leaving_;
    ObservationToken observation_;
    sigc::connection browserChanged_;
};

}  // namespace morvane
