#include <gtk/gtk.h>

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
    // The renderer is chosen on the display before any window exists; without a display the
    // application reports it as usual.
    morvane::MacGraphics::chooseBeforeDisplay();
    if (gtk_init_check()) morvane::MacGraphics::chooseRenderer();
    morvane::MacAppDelegate delegate(morvane::UserDefaults::standard());
    return delegate.run(argc, argv);
}
