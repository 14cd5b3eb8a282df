#pragma once
#include <memory>

namespace morvane {

class MacAgent;
class MacBrowser;
class PageCard;

// Puts the file tab's page and file bar into the page card.
namespace MacFileTabLayer {
void install(PageCard& card, std::shared_ptr<MacBrowser> browser, std::shared_ptr<MacAgent> agent);
}

}  // namespace morvane
