#include "MorvaneMac/App/MacAppDelegate.h"

int main(int argc, char* argv[]) {
    // The launch switches are read before GTK parses what is left of the command line.
    auto defaults = morvane::MacArgumentDomain::takeFrom(argc, argv);
    morvane::MacAppDelegate delegate(std::move(defaults));
    return delegate.run(argc, argv);
}
