#pragma once
#include <string>

#include <webkit/webkit.h>

namespace morvane {

// Runs the agent's page scripts under the request guard. This part keeps what the runner holds
// for the whole process (the two worlds, the guard text, its token) and puts the guard into
// every frame of a page from document start.
class PageScriptRunner {
public:
    static constexpr const char* guardedWorld = "morvane-script";     // guard in "block" mode
    static constexpr const char* openWorld = "morvane-script-open";   // guard in "count" mode

    // Adds two user scripts to the manager: the guard in each world, in its mode.
    static void install(WebKitUserContentManager* manager);

    // The guard text with its marker replaced for one mode; a text without the marker is unchanged.
    static std::string guardText(const std::string& source, const std::string& mode, const std::string& token);
    static const std::string& guardSource();
    // Made once per process; every guard this process installs answers to it.
    static const std::string& token();

    // The texts the runner evaluates against the guard in the chosen world.
    static constexpr const char* presenceScript = "return !!window.__morvaneScriptState;";
    static std::string countsScript(const std::string& which);  // "begin" or "end"
};

}  // namespace morvane
