#pragma once
#include <string>

namespace morvane {

class MacBrowser;

// The tab commands of the menu and their keys, over the browser's own operations.
namespace MacTabCommands {

// The close command: the new-tab palette when it is open (it stands for the tab it would
// make), else the selected tab; false when there was neither.
bool close(MacBrowser& browser);
// The most recently closed tab, taken out of the archive so the next call reaches the one before.
void reopenLastClosed(MacBrowser& browser);
// The next or previous entry in the sidebar's order (favourites, then tabs), wrapping.
void selectNeighbour(MacBrowser& browser, int step);
// The selected tab's title and the program's name, so window lists and screen readers tell
// windows apart; the name alone with no tab selected.
std::string windowTitle(const MacBrowser& browser);

}  // namespace MacTabCommands

}  // namespace morvane
