#include <cstdio>
#include <cstdlib>

#include <gtk/gtk.h>

#include "MorvaneKit/Browser/PageAgentSources.h"
#include "MorvaneKit/Chromium/DevToolsPipeDescriptors.h"
#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/App/MacAppDelegate.h"
#include "MorvaneMac/App/MacArgumentDomain.h"
#include "MorvaneMac/App/MacGraphics.h"

int main(int argc, char* argv[]) {
    // Before any GLib call, whose own descriptors would otherwise take the engine's pipe numbers.
    morvane::DevToolsPipeDescriptors::reserve(morvane::DevToolsPipeDescriptors::chromium);
    // The launch switches join the argument domain, then leave the command line GTK reads.
    morvane::UserDefaults::setUpStandard(argc, argv);
    morvane::MacArgumentDomain::removeSwitches(argc, argv);
    // Without its page scripts the agent would read and act on no page, and say nothing of why.
    if (auto missing = morvane::PageAgentSources::missing(); !missing.empty()) {
        for (const auto& name : missing) std::fprintf(stderr, "morvane: this build lacks its page script \"%s\"; build or install Morvane again\n", name.c_str());
        return 1;
    }
    // The renderer is chosen on the display before any window exists.
    morvane::MacGraphics::chooseBeforeDisplay();
    if (!gtk_init_check()) {
        // Going on would only crash in the first widget: say what is missing, once.
        const char* name = std::getenv("WAYLAND_DISPLAY");
        if (!name || !*name) name = std::getenv("DISPLAY");
        if (name && *name) std::fprintf(stderr, "morvane: cannot open the display \"%s\"\n", name);
        else std::fprintf(stderr, "morvane: no display to open: set DISPLAY or WAYLAND_DISPLAY\n");
        return 1;
    }
    morvane::MacGraphics::chooseRenderer();
    morvane::MacAppDelegate delegate(morvane::UserDefaults::standard());
    return delegate.run(argc, argv);
}
