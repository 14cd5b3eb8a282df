#pragma once

namespace morvane {

// The launch switches given as "-Name value" pairs belong to the user defaults' argument
// domain; GTK must not see them, since it rejects options it does not know.
namespace MacArgumentDomain {
// Removes every "-Name value" pair from argv (argv[0] and "--options" stay).
void removeSwitches(int& argc, char** argv);
}

}  // namespace morvane
