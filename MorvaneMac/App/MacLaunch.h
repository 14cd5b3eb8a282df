#pragma once
#include <filesystem>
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

// Whether handing the file to the desktop's application for it starts nothing of its own: it is
// no program, script or launcher, and is not marked to run.
bool startsNothing(const std::filesystem::path& file);

// Opens a file that starts nothing in the desktop's application for it, without waiting; `done`
// hears on a later turn whether an application took it.
void openFile(const std::filesystem::path& file, std::function<void(bool)> done);

// Whether the desktop hands addresses of the scheme to this program itself, or to nothing.
bool schemeComesBackHere(const std::string& scheme);

}  // namespace morvane::MacLaunch
