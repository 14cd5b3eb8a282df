#pragma once
#include <filesystem>

#include <webkit/webkit.h>

namespace morvane {

// Where the downloads a user starts in a network session go: each into the Downloads folder
// under a name that is free when it starts ("fruit.csv", then "fruit (1).csv", …). The name is
// taken by creating the file, so a file already there (a second download of the same name, or
// the user's own) is never overwritten; a failed or cancelled download removes only the file it
// made. Downloads the agent claims for itself are left to it. Main thread only.
namespace MacUserDownloads {
// The user's Downloads folder (the desktop's own, else ~/Downloads).
std::filesystem::path defaultFolder();
// Watches the session's downloads from now on, once per session: a second call changes nothing.
void watch(WebKitNetworkSession* session, const std::filesystem::path& folder = defaultFolder());
// Marks a download as the agent's, before its destination is decided.
void markAsAgents(WebKitDownload* download);
}  // namespace MacUserDownloads

}  // namespace morvane
