#pragma once
#include <string>

#include <giomm/applaunchcontext.h>

// Other applications started from the program: a link's or file's handler, an application the
// user picked to open a file with.
namespace morvane::MacLaunch {

// A launch context on the program's display that gives the application the user's environment
// (not the variables set for this program alone).
Glib::RefPtr<Gio::AppLaunchContext> context();

// Opens `uri` in the application the desktop chose for it, without waiting; a failure leaves
// nothing to show.
void openURI(const std::string& uri);

}  // namespace morvane::MacLaunch
