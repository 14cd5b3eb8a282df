#pragma once
#include <map>
#include <string>
#include <string_view>

namespace morvane {

// The tablet and phone edition's user-agent name, the usage descriptions its property list must
// declare, and the watch control of agent tabs.
namespace MobileUserAgent {
// "Version/<major>.<minor> Mobile/15E148 Safari/604.1" from the system version (26.0 when unreadable).
std::string applicationName(std::string_view systemVersion);
inline bool readsAsSafari(std::string_view agent) {
    return agent.find("Version/") != std::string_view::npos && agent.find(" Safari/") != std::string_view::npos;
}
}  // namespace MobileUserAgent

namespace MobileUsageDescriptions {
// Property-list key -> the feature that needs it.
const std::map<std::string, std::string>& required();
}

namespace MobileWatch {
inline bool showsEye(bool hovering, bool hasPointer) { return hovering || !hasPointer; }
inline bool watchable(bool isAgentTab, bool running, bool selected) { return isAgentTab && running && !selected; }
}  // namespace MobileWatch

}  // namespace morvane
