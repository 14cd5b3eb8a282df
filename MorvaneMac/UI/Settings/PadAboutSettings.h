#pragma once
#include <memory>
#include <string>

#include "MorvaneMac/UI/Settings/PadSettingsControls.h"

namespace morvane {

class MacAgentSettings;

// The About page: the program, its version and where requests go.
class PadAboutSettings : public PadSettingsPageView {
public:
    PadAboutSettings(std::shared_ptr<MacBrowser> browser, const MacAgentSettings& settings);
    // The project's version from the build, "?" without one.
    static std::string shortVersion();
    // "1.2.0 · build 7"
    static std::string version();
    static std::string version(const char* shortVersion, const char* build);
};

}  // namespace morvane
