#pragma once
#include <memory>
#include <optional>

#include "MorvaneCore/FileTabs/MobileFileTab.h"

namespace morvane {

class MacAgent;
class MacBrowser;
class PadArtifactSession;
class PageCard;

// Puts the file tab's page and bar into the page card: a made sheet opens in the artifact
// page, with the artifact bar in the toolbar and its floats over the page.
namespace MacFileTabLayer {
void install(PageCard& card, std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent);

struct Artifact {
    FileTabAddress address;
    FileTabContent content;
    std::shared_ptr<PadArtifactSession> session;
    bool operator==(const Artifact&) const = default;
};
// The selected tab's made file with its editing session, or none (no agent, not a file tab,
// no content, or a kind that gets no session).
std::optional<Artifact> artifact(MacBrowser& browser, MacAgent* agent);
}  // namespace MacFileTabLayer

}  // namespace morvane
