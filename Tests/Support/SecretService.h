#pragma once
#include <string>

namespace morvane::test {

// Makes sure a Secret Service with an unlocked default collection answers on this process's
// session bus, starting gnome-keyring-daemon in a fresh home folder when none does. Returns an
// empty string on success, else why it could not. Run inside dbus-run-session.
std::string ensureSecretService();

}  // namespace morvane::test
