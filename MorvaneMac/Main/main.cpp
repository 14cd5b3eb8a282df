#include "MorvaneKit/Platform/UserDefaults.h"
#include "MorvaneMac/App/MacAppDelegate.h"
#include "MorvaneMac/App/MacArgumentDomain.h"

int main(int argc, char* argv[]) {
    // The launch switches join the argument domain, then leave the command line GTK reads.
    morvane::UserDefaults::setUpStandard(argc, argv);
    morvane::MacArgumentDomain::removeSwitches(argc, argv);
    morvane::MacAppDelegate delegate(morvane::UserDefaults::standard());
    return delegate.run(argc, argv);
}
