#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <webkit/webkit.h>

#include "MorvaneCore/Page/MobilePageScripts.h"
#include "MorvaneKit/Platform/Task.h"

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

    // How one script ended, and the changing requests it sent, those stopped, and those to
    // other sites (or code the guard cannot watch) refused.
    struct Run {
        MobilePageScripts::Outcome outcome;
        std::int64_t sent = 0, blocked = 0, refused = 0;
        bool operator==(const Run&) const = default;
    };

    // Runs the agent's code in the view's main frame under the guard, with the tab kept on the
    // page's site while it runs. `sends` is how many changing requests may go, each spending one,
    // the rest held as with none; nothing means as many as the script makes. Never fails: every
    // failure is folded into the outcome.
    static Task<Run> run(std::string code, WebKitWebView* view, MobilePageScripts::World world,
                         std::optional<std::int64_t> sends, std::chrono::milliseconds timeout);

    // The model's code as one body that returns the JSON text of {ok, json | error}.
    static std::string wrapped(const std::string& code);
    // The model's code for the page's own world, under a guard of its own that watches the page's
    // built-ins while the code runs and puts them back when it ends, or when the run stops waiting
    // for it (`limit`, in milliseconds, is the body's one argument). Returns the JSON text of
    // {ok, json | error, sent, blocked, refused}. `sends` is as for `run`.
    static std::string pageBody(const std::string& code, std::optional<std::int64_t> sends);
    // A script's answer read as a run (the counts as the answer gives them).
    static Run parse(const std::optional<std::string>& answer);
    // How many runs on a user content manager have the site's rule list switched on.
    static int rulesOn(WebKitUserContentManager* manager, const std::string& site);
};

}  // namespace morvane
