#pragma once

namespace morvane {

// The kind of launch the desktop edition starts with, and whether it opens on a new tab.
namespace LaunchStart {
enum class Launch { opened, forLink, automaticUpdate, firstRun };
Launch launch(bool firstRun, bool automaticUpdate, bool withLinks);
bool startsOnNewTab(bool enabled, Launch launch);
}  // namespace LaunchStart

}  // namespace morvane
