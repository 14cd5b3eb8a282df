#pragma once
#include <functional>
#include <string>

#include <giomm/applaunchcontext.h>

// Other applications started from the program: a link's or file's handler, an application the
// user picked to open a file with.
namespace morvane::MacLaunch {

// A launch context on the program's display that gives the application the user's environment
// (not the variables set for this program alone).
Glib::RefPtr<Gio::AppLaunchContext> context();

// Opens `uri` in the application the desktop chose for it, without waiting. `failed` runs, on
// a later turn, when the desktop has no application for it or the one it has could not start;
// without it a failure leaves nothing to show.
void openURI(const std::string& uri, std::function<void()> failed = {});

// Whether the desktop hands addresses of the scheme to this program itself, or to nothing.
bool schemeComesBackHere(const std::string& scheme);

}  // namespace morvane::MacLaunch
